#pragma once

// Judges what a conformance program printed (answers.h): every line but the last is the answer
// of one case of `area`, each the one Windows gives ("same") or, where `wineAccepted`, Wine's
// recorded departure from it ("WINE"); the last line counts exactly those; and the table was read
// at all. Any "DIFF" line fails, as does a closing count that disagrees with the lines.
//
// Threads: the test's thread.

#include <string>

namespace conformance {

void expectAnswers(const std::string& printed, const std::string& area, bool wineAccepted);

} // namespace conformance
