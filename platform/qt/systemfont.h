#pragma once

// The old system's faces ("MS Sans Serif" and the others the platform's font service knows) for
// Qt widgets: the face file the platform resolves is added to Qt's font database once, so a
// dialog laid out in dialog units of that font gets the same character widths as its template.
//
// Threads: the Qt GUI thread, after the QApplication exists.

#include <QFont>

#include <string>

namespace platform::qt {

// The face at `pixelHeight` (character height in pixels, as a negative LOGFONT height gives it);
// Qt's default font when the platform knows no file for the face.
QFont systemFont(const std::string& face, int pixelHeight);

} // namespace platform::qt
