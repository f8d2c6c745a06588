#pragma once

// How the conformance programs report: one line per case with the answer the platform gave, set
// beside the answer Windows gives, and a closing count. The same programs run against the
// stand-in and, built for Windows, under Wine; a test reads what they printed. Where Wine is known
// to answer otherwise than Windows, the table records Wine's answer (and why, beside it), and that
// answer is reported as Wine's departure rather than a difference: the stand-in must give none.
//
//   same inf/key-after-comma: (no key) [2] "ab" "cd=ef"
//   DIFF inf/key-after-comma: "ab" [1] "cd=ef" | windows: (no key) [2] "ab" "cd=ef"
//   WINE registry/key-name-256: 0 | windows: 87
//   inf: 40 same, 0 Wine departures, 0 different
//
// Threads: the program's main thread.

#include <string>
#include <string_view>

namespace conformance {

class Report {
public:
    explicit Report(std::string area) : m_area(std::move(area)) {}

    // `wine` is Wine's known answer where it departs from Windows, else null.
    void answer(std::string_view id, const std::string& got, std::string_view windows,
                const char* wine = nullptr);
    // Prints the closing count; the program's exit status, 0 when no answer was different.
    int finish() const;

private:
    std::string m_area;
    int m_same = 0;
    int m_wine = 0;
    int m_different = 0;
};

// Text as the answers show it: in quotes, with bytes outside printable ASCII (and the quote and
// backslash) as \xNN; text longer than 40 characters as <len N> when it is all one character
// repeated, else its first 40 and the length.
std::string quoted(std::string_view text);

} // namespace conformance
