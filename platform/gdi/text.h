#pragma once

// Text on a device context in the selected font, text colour and background mode. Texts are
// 8-bit, one character a byte.
// Threads: as the DC.

#include "platform/gdi/dc.h"

#include <string_view>

namespace platform {

// drawText formats; combine with |.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Draws `text` formatted in `rect` and returns its height (with DT_VCENTER or DT_BOTTOM on a
// single line: from the rect's top to the text's bottom); 0 on failure. With DT_CALCRECT nothing
// is drawn and the rect's right and bottom are set to fit the text. DT_VCENTER and DT_BOTTOM
// apply to single lines only; "\r\n", "\r" and "\n" break lines unless DT_SINGLELINE.
// In OPAQUE mode each line's extent is first filled with the background colour.
int drawText(DcHandle dc, std::string_view text, Rect& rect, unsigned format);

// Width and height of `text` on one line in the selected font.
bool getTextExtentPoint32(DcHandle dc, std::string_view text, Size& size);

// The selected font's metrics in pixels (the fields callers use of the system's record).
struct TextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmAveCharWidth = 0; // the width of "x"
    int tmMaxCharWidth = 0; // the width of "W"
};
bool getTextMetrics(DcHandle dc, TextMetric& metrics);

} // namespace platform
