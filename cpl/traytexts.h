#pragma once

// The notification-area menu's texts in the languages the control panel speaks, one row each:
// English (for every language not listed), German, Italian, Spanish, French and Dutch.
//
// Threads: any thread; constant data.

#include <cstdint>

namespace cpl {

struct TrayTexts {
    const char* show;
    const char* hide;
    const char* exit;
};

// The row of a primary language id (the low 10 bits of a locale id).
const TrayTexts& trayTextsFor(std::uint16_t primaryLanguage);

} // namespace cpl
