/*
 * Puts the licence text together in one pass over a fixed table, whose order is the order of the
 * paragraphs on screen. The package has a single influence: whether the pass stops early or runs
 * to the table's end.
 */
#include "setup/agreement.h"

#include "setup/messages.h"

#include <array>

namespace setup {

namespace {

// String table entries 1 to 10.
constexpr std::array<const char*, 10> kParagraphs = {
    "This software is licensed, not sold, for use with the audio interfaces of its maker. You may install it "
    "on any number of computers that you use with such an interface.",
    "You may not sell, rent or pass on the software apart from the interface, and you may not change it or "
    "take it apart beyond what the law allows.",
    "The software is provided as it is. Its maker is not liable for damage or loss of data that comes from "
    "its use, as far as the law allows.",
    "The mixer presets that come with the software are part of it and fall under this agreement.",
    "Firmware that the software writes into the interface remains the property of its maker.",
    "You may make one copy of the software to keep safe.",
    "The agreement ends when you break it; you must then remove the software.",
    "If a part of this agreement is void, the rest remains in force.",
    "The law of the maker's country applies to this agreement.",
    " ", // an empty paragraph adds nothing
};

} // namespace

std::string agreementText(const PackageInfo& package) {
    std::string text = std::string(kMsgLicenseAgreement) + "\r\n\r\n";
    // Without extra clauses the loop ends after index 2, so a paragraph meant for every package
    // must stand among the first three entries. With them the bound follows the table's size, now
    // 10.
    std::size_t count = package.extraClauses ? kParagraphs.size() : 3;
    for (std::size_t i = 0; i < count; ++i) {
        // Trimming comes before the test for emptiness; otherwise an entry of blanks alone would
        // add an empty line.
        std::string paragraph = trimBlanks(kParagraphs[i]);
        if (!paragraph.empty())
            text += paragraph + "\r\n\r\n";
    }
    return text;
}

} // namespace setup
