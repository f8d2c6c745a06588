// The palette and the texts: small line-based files with '#' comments and blank lines.

#include "tools/kzpack/sourcefiles.h"

#include <fstream>
#include <set>
#include <sstream>

namespace kzpack {

namespace {

using platform::Error;
using platform::ErrorOr;

// Reads the palette and the texts from line-based files and checks each entry as it goes. Both
// readers take the lines from readLines, pass over those isContent rejects, split the rest with a
// string stream and stop at the first bad entry. Line n of the vector is line n + 1 of the file,
// which is what the error messages show. Entries are returned in file order, not sorted.
std::string where(const std::filesystem::path& path, int line) {
    return path.string() + ":" + std::to_string(line) + ": ";
}

// A '#' starts a comment only as the first character that is not blank, so a text may contain one.
bool isContent(const std::string& line) {
    auto first = line.find_first_not_of(" \t\r");
    return first != std::string::npos && line[first] != '#';
}

// Blank and comment lines are kept in the result, because dropping them here would shift the line
// numbers in later messages.
ErrorOr<std::vector<std::string>> readLines(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error("cannot read " + path.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        // Files edited on Windows keep their line ends out of the texts.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

ErrorOr<std::string> unescape(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        // Steps onto the character after the backslash, so an escaped backslash is used up as a
        // pair: the four characters a\\n become a\n with a plain letter n, not a line feed.
        if (++i == text.size())
            return Error("a backslash ends the text");
        switch (text[i]) {
        case 'r':
            result += '\r';
            break;
        case 'n':
            result += '\n';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            return Error(std::string("unknown escape \\") + text[i]);
        }
    }
    return result;
}

ErrorOr<std::vector<PaletteEntry>> readPalette(const std::filesystem::path& path) {
    auto lines = TRY(readLines(path));
    std::vector<PaletteEntry> entries;
    std::set<int> seen;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (!isContent(lines[n]))
            continue;
        std::istringstream fields(lines[n]);
        int index = -1, red = -1, green = -1, blue = -1;
        // Only the four numbers are read; the role and whatever follows it are ignored.
        if (!(fields >> index >> red >> green >> blue))
            return Error(where(path, int(n + 1)) + "expected: index red green blue role");
        if (index < 0 || index > 14)
            return Error(where(path, int(n + 1)) + "index outside 0..14");
        // This must come before the casts to uint8_t below, which would turn 256 into 0.
        for (int channel : {red, green, blue}) {
            if (channel < 0 || channel > 255)
                return Error(where(path, int(n + 1)) + "colour channel outside 0..255");
        }
        if (!seen.insert(index).second)
            return Error(where(path, int(n + 1)) + "index " + std::to_string(index) + " appears twice");
        entries.push_back({index, KzColor(uint8_t(red), uint8_t(green), uint8_t(blue))});
    }
    // With the range checked and duplicates refused, 15 different indexes can only be the full set
    // 0..14.
    if (seen.size() != 15)
        return Error(path.string() + ": every index 0..14 needs an entry");
    return entries;
}

ErrorOr<std::vector<StringEntry>> readStrings(const std::filesystem::path& path) {
    auto lines = TRY(readLines(path));
    std::vector<StringEntry> entries;
    std::set<uint32_t> seen;
    for (size_t n = 0; n < lines.size(); ++n) {
        if (!isContent(lines[n]))
            continue;
        std::istringstream fields(lines[n]);
        long long id = -1;
        std::string name;
        if (!(fields >> id >> name))
            return Error(where(path, int(n + 1)) + "expected: id name text");
        // The id is read as a long long so that a value such as 3000000000 gets this message and
        // is not cut to 32 bits.
        if (id < 1 || id > INT32_MAX)
            return Error(where(path, int(n + 1)) + "id outside 1.." + std::to_string(INT32_MAX));
        std::string rest;
        std::getline(fields, rest);
        // Only the blanks before the text go; those at its end belong to it. If nothing but blanks
        // is left, find_first_not_of gives npos and the whole string is erased, so an empty text
        // is accepted.
        rest.erase(0, rest.find_first_not_of(" \t"));
        // The error is handled by hand, not with TRY, so that the file and line can be put before
        // it.
        auto text = unescape(rest);
        if (text.isError())
            return Error(where(path, int(n + 1)) + text.error().message());
        if (!seen.insert(uint32_t(id)).second)
            return Error(where(path, int(n + 1)) + "id " + std::to_string(id) + " appears twice");
        entries.push_back({uint32_t(id), name, text.releaseValue()});
    }
    return entries;
}

} // namespace kzpack
