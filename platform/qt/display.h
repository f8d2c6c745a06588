#pragma once

// Whether Qt runs on a display a user sees: not one of Qt's headless platforms, and not switched
// off for tests (ARCUS12_HEADLESS=1). The platform's dialogs are shown only then; otherwise they
// are answered without blocking.
//
// Threads: the Qt GUI thread, once a QGuiApplication exists.

namespace platform::qt {

bool realDisplay();

} // namespace platform::qt
