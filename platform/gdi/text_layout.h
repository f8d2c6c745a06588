#pragma once

// Breaking a text into lines for drawText, independent of drawing: the caller supplies the
// width of a piece of text. Pure functions; any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gdi {

using MeasureFn = std::function<int(std::string_view)>;

// Single line: the text without its line breaks. Otherwise one line per "\r\n", "\r" or "\n";
// with wordBreak, lines wider than `width` also break between words (a word wider than `width`
// keeps a line of its own).
std::vector<std::string> breakLines(std::string_view text, bool singleLine, bool wordBreak, int width,
                                    const MeasureFn& measure);

// The line itself when it fits in `width`, else its longest start that fits with "..." appended.
std::string endEllipsis(const std::string& line, int width, const MeasureFn& measure);

} // namespace platform::gdi
