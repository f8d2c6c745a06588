#pragma once

// Internal: control texts as the system draws them: "&" marks the mnemonic, which is underlined
// ("&&" is a plain "&"), and a disabled control's text is embossed (highlight one pixel down and
// right, shadow on top).
// Threads: as the DC.

#include "platform/gdi/dc.h"

#include <string>
#include <string_view>

namespace platform::controls {

// The text without its mnemonic marks; the position of the mnemonic in it, or npos.
std::string stripMnemonic(std::string_view text, std::size_t* mnemonic = nullptr);
// The mnemonic character of a label (lower case), 0 for none.
char mnemonicOf(std::string_view text);

// Draws the label in `rect` with drawText's format (DT_*), transparently, in the DC's text colour,
// or embossed when `disabled`. Returns the rectangle the text covers.
Rect drawLabel(DcHandle dc, std::string_view text, const Rect& rect, unsigned format, bool disabled);

} // namespace platform::controls
