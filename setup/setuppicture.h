#pragma once

// The picture at the left of the setup dialog (bitmap 129, for the packages that have one), drawn
// when the dialog opens: a band from the caption's colour to dark with the installation folder's
// name. The static control shows it (SS_BITMAP).
//
// Threads: the dialog's thread. Ownership: the caller deletes the bitmap (deleteObject) once the
// control is gone.

#include "platform/gdi/objects.h"
#include "platform/window/types.h"

namespace setup {

// The picture in the control's size, set into the control; null when it cannot be made.
platform::GdiHandle showSetupPicture(platform::Hwnd control);

} // namespace setup
