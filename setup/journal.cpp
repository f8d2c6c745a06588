#include "setup/journal.h"

#include "platform/devices/deviceio.h"
#include "platform/files/files.h"
#include "platform/files/findfile.h"
#include "platform/kernel/processidentity.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace setup {

namespace {

constexpr const char* kEnd = ";";

bool plain(unsigned char c) {
    return c > ' ' && c < 0x7F && c != '%' && c != '=' && c != ';';
}

std::string encode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (plain(c)) {
            out += static_cast<char>(c);
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decode(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        int high = hexDigit(text[i + 1]);
        int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t space = line.find(' ', start);
        if (space == std::string::npos)
            space = line.size();
        result.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return result;
}

// The test's hook: the number of the record after which this program stops, or the name of a
// field whose first record it stops after; none when not asked.
const std::string& pauseAt() {
    static const std::string at = [] {
        const char* text = std::getenv("ARCUS12_SETUP_PAUSE_AT");
        return std::string(text ? text : "");
    }();
    return at;
}

void pauseIfAsked(const JournalRecord& record) {
    static std::atomic<std::uint64_t> written{0};
    std::uint64_t number = ++written;
    const std::string& at = pauseAt();
    if (at.empty())
        return;
    bool byNumber = at.find_first_not_of("0123456789") == std::string::npos;
    if (byNumber ? number != std::strtoull(at.c_str(), nullptr, 10) : record.get(at).empty())
        return;
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

bool writeAll(platform::Handle file, const std::string& bytes) {
    std::uint32_t written = 0;
    return platform::writeFile(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) &&
           written == bytes.size();
}

} // namespace

JournalRecord& JournalRecord::add(const std::string& name, const std::string& value) {
    fields.emplace_back(name, value);
    return *this;
}

std::string JournalRecord::get(const std::string& name) const {
    for (const auto& [field, value] : fields)
        if (field == name)
            return value;
    return {};
}

std::vector<std::string> JournalRecord::getAll(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [field, value] : fields)
        if (field == name)
            values.push_back(value);
    return values;
}

std::string encodeRecord(const JournalRecord& record) {
    std::string line = encode(record.verb) + " " + std::to_string(record.operation);
    for (const auto& [name, value] : record.fields)
        line += " " + encode(name) + "=" + encode(value);
    return line + " " + kEnd;
}

bool decodeRecord(const std::string& line, JournalRecord& record) {
    std::vector<std::string> parts = words(line);
    if (parts.size() < 3 || parts.back() != kEnd)
        return false;
    record = {};
    if (!decode(parts[0], record.verb) || record.verb.empty())
        return false;
    char* end = nullptr;
    long operation = std::strtol(parts[1].c_str(), &end, 10);
    if (parts[1].empty() || *end != '\0' || operation < -1 || operation > 1000000)
        return false;
    record.operation = static_cast<int>(operation);
    for (std::size_t i = 2; i + 1 < parts.size(); ++i) {
        std::size_t equals = parts[i].find('=');
        std::string name, value;
        if (equals == std::string::npos || !decode(parts[i].substr(0, equals), name) ||
            !decode(parts[i].substr(equals + 1), value))
            return false;
        record.fields.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

std::unique_ptr<Journal> Journal::create(const std::string& folder) {
    static std::atomic<std::uint32_t> counter{platform::currentProcess().id * 7919u};
    for (std::uint32_t tries = 0; tries < 0x10000; ++tries) {
        std::uint32_t number = counter.fetch_add(1) & 0xFFFF;
        if (number == 0)
            continue;
        std::string path;
        platform::getTempFileName(folder, kJournalPrefix, number, path);
        // Made and held in one step, so no other Setup ever finds it unheld and empty.
        platform::Handle file = platform::createFile(path, platform::GENERIC_WRITE, platform::FILE_SHARE_READ,
                                                     platform::CREATE_NEW, platform::FILE_ATTRIBUTE_NORMAL);
        if (file != platform::INVALID_HANDLE_VALUE)
            return std::unique_ptr<Journal>(new Journal(file, path));
        if (platform::getFileAttributes(path) == platform::INVALID_FILE_ATTRIBUTES)
            return nullptr; // not taken by another: the folder cannot be written
    }
    return nullptr;
}

std::unique_ptr<Journal> Journal::adopt(const std::string& path, std::vector<JournalRecord>& records) {
    platform::Handle file = platform::createFile(path, platform::GENERIC_READ | platform::GENERIC_WRITE, 0,
                                                 platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL);
    if (file == platform::INVALID_HANDLE_VALUE)
        return nullptr;
    std::string text;
    char buffer[64 * 1024];
    std::uint32_t read = 0;
    while (platform::readFile(file, buffer, sizeof buffer, &read) && read > 0)
        text.append(buffer, read);
    records.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        JournalRecord record;
        if (decodeRecord(text.substr(start, end - start), record))
            records.push_back(std::move(record));
        start = end + 1;
    }
    // A line cut short stays cut short: what follows begins on a line of its own.
    if (!text.empty() && text.back() != '\n')
        writeAll(file, "\n");
    return std::unique_ptr<Journal>(new Journal(file, path));
}

Journal::~Journal() {
    if (m_file != platform::INVALID_HANDLE_VALUE)
        platform::closeHandle(m_file);
}

bool Journal::append(const JournalRecord& record) {
    bool written = m_file != platform::INVALID_HANDLE_VALUE && writeAll(m_file, encodeRecord(record) + "\n");
    pauseIfAsked(record);
    return written;
}

void Journal::remove() {
    if (m_file != platform::INVALID_HANDLE_VALUE)
        platform::closeHandle(m_file);
    m_file = platform::INVALID_HANDLE_VALUE;
    platform::deleteFile(m_path);
}

std::vector<std::string> journalsIn(const std::string& folder) {
    std::vector<std::string> paths;
    platform::FindData found;
    platform::Handle search = platform::findFirstFile(folder + "\\" + kJournalPrefix + "*.TMP", &found);
    if (search == platform::INVALID_HANDLE_VALUE)
        return paths;
    do {
        if (!(found.attributes & platform::FILE_ATTRIBUTE_DIRECTORY))
            paths.push_back(folder + "\\" + found.fileName);
    } while (platform::findNextFile(search, &found));
    platform::findClose(search);
    return paths;
}

} // namespace setup
