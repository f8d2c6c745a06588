/*
 * Decides by Qt's platform name, then by ARCUS12_HEADLESS; an empty name counts as no display.
 */
#include "platform/qt/display.h"

#include <QGuiApplication>

namespace platform::qt {

bool realDisplay() {
    QString name = QGuiApplication::platformName();
    if (name == "offscreen" || name == "minimal" || name.isEmpty())
        return false;
    return qEnvironmentVariable("ARCUS12_HEADLESS") != "1";
}

} // namespace platform::qt
