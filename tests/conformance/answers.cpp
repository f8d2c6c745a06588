/*
 * Sets each answer beside the expected one, prints a verdict line and keeps the counts from which
 * finish derives the exit status. The quoting helpers turn raw bytes into printable ASCII, so a
 * control character can't break a report line.
 */
#include "tests/conformance/answers.h"

#include <cstdio>

namespace conformance {

namespace {

constexpr std::size_t kShown = 40;

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Without the unsigned step, a byte such as 0xE9 could be sign-extended and print as
        // ffffffe9.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string quoted(std::string_view text) {
    if (text.size() <= kShown)
        return "\"" + escaped(text) + "\"";
    std::string length = std::to_string(text.size());
    // Longer than kShown, so front() exists; the one-character call ends the recursion. 256 times
    // a gives <256 x "a">.
    if (text.find_first_not_of(text.front()) == std::string_view::npos)
        return "<" + length + " x " + quoted(text.substr(0, 1)) + ">";
    return "\"" + escaped(text.substr(0, kShown)) + "...\"<len " + length + ">";
}

void Report::answer(std::string_view id, const std::string& got, std::string_view windows, const char* wine) {
    std::string line = m_area + "/" + std::string(id) + ": " + got;
    const char* verdict = "same";
    if (got == windows) {
        ++m_same;
    } else if (wine && got == wine) {
        ++m_wine;
        verdict = "WINE";
    } else {
        ++m_different;
        verdict = "DIFF";
    }
    if (got == windows)
        std::printf("%s %s\n", verdict, line.c_str());
    else
        std::printf("%s %s | windows: %.*s\n", verdict, line.c_str(), static_cast<int>(windows.size()),
                    windows.data());
}

int Report::finish() const {
    std::printf("%s: %d same, %d Wine departures, %d different\n", m_area.c_str(), m_same, m_wine,
                m_different);
    std::fflush(stdout);
    // Wine departures alone don't fail the program.
    return m_different == 0 ? 0 : 1;
}

} // namespace conformance
