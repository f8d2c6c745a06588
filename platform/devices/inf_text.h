#pragma once

// The characters of an INF file, as the system takes them from its bytes. Internal to the device
// layer.
//
// UTF-16 little-endian text is recognised with or without its byte-order mark, by the test the
// system applies to text of unknown kind (looking at its first 256 characters), and narrowed to
// 8 bits: the wide spaces become blanks, and other characters beyond 8 bits '?' (where the system's
// 8-bit calls put the nearest 8-bit character). Other text is taken as 8-bit, a UTF-8 mark dropped. The text
// ends at the first Ctrl-Z. NULs stay in the text; the parser reads them as spaces inside fields.
//
// Threads: any thread.

#include <string>
#include <string_view>

namespace platform::devices {

bool looksLikeUtf16(std::string_view bytes);

std::string infText(std::string_view bytes, bool* utf8);

} // namespace platform::devices
