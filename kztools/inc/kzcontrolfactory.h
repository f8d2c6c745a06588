#pragma once

// The control factory: rebuilds a control (and its stored children) from its stream record.
// Threading: the thread that builds the dialog.

#include <cstdint>

class KzByteBuffer;
class KzControl;
class KzResourceStore;

// Looks at the record's type code without consuming it and builds that class from the buffer
// (codes 1-7, 11, 12 and 13; a dialog also gets the store and the owner window). Any other code,
// or fewer than four bytes left, gives null and consumes nothing. The caller owns the control.
KzControl* createFromStream(KzResourceStore* store, KzByteBuffer& buffer, uintptr_t ownerWindow);

// Makes createFromStream the resource store's control factory. Call once before stored dialogs
// are built; calling it again changes nothing.
void kzRegisterControlFactory();
