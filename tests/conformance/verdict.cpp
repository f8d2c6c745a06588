/*
 * Splits the printed text into lines, tallies the case lines by prefix and holds the closing line
 * to that tally.
 */
#include "tests/conformance/verdict.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace conformance {

void expectAnswers(const std::string& printed, const std::string& area, bool wineAccepted) {
    std::vector<std::string> lines;
    std::istringstream text(printed);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Returns from the function on failure, as lines.back() below needs a line.
    ASSERT_FALSE(lines.empty()) << "the " << area << " program printed nothing";
    int same = 0, wine = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind("same " + area + "/", 0) == 0)
            ++same;
        else if (wineAccepted && line.rfind("WINE " + area + "/", 0) == 0)
            ++wine;
        else
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(lines.back(), area + ": " + std::to_string(same) + " same, " + std::to_string(wine) +
                                " Wine departures, 0 different");
    EXPECT_GT(same + wine, 30) << "the table was read";
}

} // namespace conformance
