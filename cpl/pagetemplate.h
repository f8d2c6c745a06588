#pragma once

// The dialog templates of the control panel's pages (its dialog resources): a child dialog in the
// dialog font with the caption its tab shows, and the controls each page adds in dialog units.
//
// Threads: any; values only.

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cpl {

inline platform::DialogTemplate pageTemplate(const std::string& caption, int width, int height) {
    using namespace platform;
    return DialogTemplate(WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT | DS_3DLOOK, 0,
                          {0, 0, width, height}, caption);
}

inline std::vector<std::uint8_t> bytesOf(const platform::DialogTemplate& t) {
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

// A rectangle of dialog units from its corner and size, as resource scripts give them.
inline platform::Rect units(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

} // namespace cpl
