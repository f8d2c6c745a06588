#pragma once

// The dialogs open in front of the main window, ended as cancelled: the Exit handling's first
// step, so that the program ends as closing its window does and no dialog outlives it to apply
// what it holds. Each dialog's own loop returns Cancel once control gets back to it.
//
// Threads: the Qt GUI thread. Nothing is owned; the dialogs belong to whoever runs them.

class QWidget;

namespace cpl {

// Innermost first; the main window itself is left alone.
void CancelOpenDialogs(const QWidget* mainWindow);

} // namespace cpl
