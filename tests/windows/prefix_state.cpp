/*
 * Renders a prefix's drive and registry as text, so that two states can be compared by plain
 * string equality. prefixState lists drive_c first, then has regedit export the registry to a
 * scratch file, whose bytes are converted to UTF-8 and split into one block of text per key;
 * differences sets two such states side by side. Separately, registryValues and messageBoxTexts
 * pick values out of text that programs printed.
 */
#include "tests/windows/prefix_state.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace arcus_test {

namespace {

namespace fs = std::filesystem;

// Keys below these Wine rewrites whenever a session starts.
const char* const kSessionKeys[] = {
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video",
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}",
};

// The contents' hash, a block at a time (the library's string hash, which is fast even when the
// test itself is built with the sanitizers).
std::size_t contentHash(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::size_t hash = 0;
    std::vector<char> block(1 << 20);
    // A short last block makes read() fail while gcount() is above zero, so it is still hashed
    // before the next round ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        std::string_view read(block.data(), static_cast<std::size_t>(in.gcount()));
        hash = hash * 1099511628211ull ^ std::hash<std::string_view>{}(read);
    }
    return hash;
}

std::set<std::string> driveListing(const fs::path& drive) {
    std::set<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(drive); it != fs::recursive_directory_iterator(); ++it) {
        std::string path = fs::relative(it->path(), drive).string();
        // Links are tested first because is_directory() and file_size() look through them at the
        // target.
        if (it->is_symlink()) {
            lines.insert(path + " -> " + fs::read_symlink(it->path()).string());
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            lines.insert(path + "/");
        } else {
            lines.insert(path + " " + std::to_string(it->file_size()) + " " +
                         std::to_string(contentHash(it->path())));
        }
    }
    return lines;
}

// regedit writes UTF-16 with its byte-order mark.
std::string utf8FromUtf16(const std::string& bytes) {
    std::string out;
    // Starts past the two mark bytes and takes the low byte first; an odd byte at the end is
    // dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1])
                                                                     << 8;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            std::uint32_t low =
                static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
            // written below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Registry key names ignore case, so the comparison does too. Matching the start takes in the
// subkeys; the size test keeps std::equal from reading past a shorter key.
bool sessionKey(const std::string& key) {
    return std::any_of(std::begin(kSessionKeys), std::end(kSessionKeys), [&](const char* prefix) {
        std::string p = prefix;
        return key.size() >= p.size() && std::equal(p.begin(), p.end(), key.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

std::map<std::string, std::string> exportedKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line, key;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            key = line.substr(1, line.size() - 2);
            // Creates the entry even if no value follows, so that an empty key still counts in a
            // comparison. `key` is set for session keys as well, which makes the lines under them
            // be skipped below.
            if (!sessionKey(key))
                keys[key];
            continue;
        }
        if (!key.empty() && !line.empty() && !sessionKey(key))
            keys[key] += line + "\n";
    }
    return keys;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

} // namespace

PrefixState prefixState(WineSession& session) {
    PrefixState state;
    state.files = driveListing(session.prefix() / "drive_c");
    fs::path file = session.folder() / "registry.reg";
    // An export left from an earlier call would pass for a new one if regedit failed. With it
    // gone, slurp() returns an empty string and `exported` becomes false.
    fs::remove(file);
    session.run("regedit", {"/e", windowsPath(file)});
    std::string bytes = slurp(file);
    state.exported = bytes.size() > 2;
    state.keys = exportedKeys(utf8FromUtf16(bytes));
    fs::remove(file);
    return state;
}

// `exported` is not compared, so callers check it themselves. A changed key counts as one entry
// towards `limit`, though its text spans several lines.
std::vector<std::string> differences(const PrefixState& before, const PrefixState& after, std::size_t limit) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& line) {
        if (lines.size() < limit)
            lines.push_back(line);
    };
    for (const auto& file : before.files)
        if (!after.files.count(file))
            add("only before: " + file);
    for (const auto& file : after.files)
        if (!before.files.count(file))
            add("only after: " + file);
    for (const auto& [key, values] : before.keys) {
        auto found = after.keys.find(key);
        if (found == after.keys.end())
            add("only before: [" + key + "]");
        else if (found->second != values)
            add("changed: [" + key + "]\n" + values + "--- now:\n" + found->second);
    }
    for (const auto& [key, values] : after.keys)
        if (!before.keys.count(key))
            add("only after: [" + key + "]\n" + values);
    return lines;
}

std::map<std::string, std::string> registryValues(const std::string& printed) {
    std::map<std::string, std::string> values;
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Value lines are indented by four spaces; the key lines between them are not, and are
        // skipped.
        if (line.rfind("    ", 0) != 0)
            continue;
        // Looking for the type rather than the first gap lets names contain spaces. In "    CLSID
        // REG_SZ    {1}", type is 9 and data is 19, so the name is the five characters from 4.
        std::size_t type = line.find("    REG_", 4);
        if (type == std::string::npos)
            continue;
        std::size_t data = line.find("    ", type + 4);
        std::string name = line.substr(4, type - 4);
        std::string typeName =
            line.substr(type + 4, data == std::string::npos ? std::string::npos : data - type - 4);
        values[name] = typeName + "\t" + (data == std::string::npos ? "" : line.substr(data + 4));
    }
    return values;
}

std::vector<std::string> messageBoxTexts(const std::string& err) {
    static const std::string kMarker = ":trace:msgbox:MSGBOX_OnInit L\"";
    std::vector<std::string> texts;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t at = line.find(kMarker);
        // The last quote on the line ends the text, so quotes within it survive. If that is the
        // marker's own quote, `end` lies before the text's start and the line is skipped.
        std::size_t end = line.rfind('"');
        if (at == std::string::npos || end == std::string::npos || end < at + kMarker.size())
            continue;
        texts.push_back(unescape(line.substr(at + kMarker.size(), end - at - kMarker.size())));
    }
    return texts;
}

} // namespace arcus_test
