#pragma once

// Control ids: the number a dialog knows each of its controls by (1 OK, 2 Cancel, 12320 the
// sheet's tab control, ...), kept on the widget as the property "controlId". 0 is no id.
//
// Threads: the GUI thread.

class QWidget;

namespace cool {

void setControlId(QWidget* widget, int id);
int controlId(const QWidget* widget);
// The direct child of `parent` with the id, or null.
QWidget* controlById(const QWidget* parent, int id);

} // namespace cool
