/*
 * Splits text into lines and shortens lines to a width, with all measuring left to the caller's
 * function. breakLines cuts at line breaks first and then, if asked, wraps each paragraph
 * separately. It returns at least one line, even for empty text, and the lines are copies that do
 * not depend on the input staying alive.
 */
#include "platform/gdi/text_layout.h"

namespace platform::gdi {

namespace {

// The views point into text. A trailing break yields a final empty paragraph: "a\r\nb\n" gives
// "a", "b" and "".
std::vector<std::string_view> splitParagraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// Greedy fill that keeps runs of spaces inside a line but drops them at a wrap and at the
// paragraph's ends. At one unit per character and width 5, "aa  bb cc" becomes "aa" and "bb cc".
void wrapParagraph(std::string_view paragraph, int width, const MeasureFn& measure,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
        size_t wordStart = paragraph.find_first_not_of(' ', pos);
        if (wordStart == std::string_view::npos)
            break;
        size_t wordEnd = paragraph.find(' ', wordStart);
        if (wordEnd == std::string_view::npos)
            wordEnd = paragraph.size();
        std::string_view gap = paragraph.substr(pos, wordStart - pos);
        std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
        std::string candidate =
            line.empty() ? std::string(word) : line + std::string(gap) + std::string(word);
        // The empty test lets an overlong word start a line; without it, a blank line would be
        // pushed before that word.
        if (!line.empty() && measure(candidate) > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = candidate;
        }
        pos = wordEnd;
    }
    lines.push_back(line); // an empty paragraph still takes a line
}

} // namespace

std::vector<std::string> breakLines(std::string_view text, bool singleLine, bool wordBreak, int width,
                                    const MeasureFn& measure) {
    std::vector<std::string> lines;
    if (singleLine) {
        std::string line;
        for (char c : text) {
            // Breaks vanish without a space in their place: "a\nb" becomes "ab".
            if (c != '\r' && c != '\n')
                line.push_back(c);
        }
        lines.push_back(line);
        return lines;
    }
    for (std::string_view paragraph : splitParagraphs(text)) {
        if (wordBreak)
            wrapParagraph(paragraph, width, measure, lines);
        else
            lines.emplace_back(paragraph);
    }
    return lines;
}

std::string endEllipsis(const std::string& line, int width, const MeasureFn& measure) {
    if (measure(line) <= width)
        return line;
    static const std::string dots = "...";
    // Tries the longest start first, so the first fit is the answer. At one unit per character and
    // width 6, "abcdefgh" becomes "abc...". If not even the dots fit, they are returned anyway.
    for (size_t keep = line.size(); keep-- > 0;) {
        std::string candidate = line.substr(0, keep) + dots;
        if (measure(candidate) <= width)
            return candidate;
    }
    return dots;
}

} // namespace platform::gdi
