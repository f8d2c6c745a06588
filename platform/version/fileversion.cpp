#include "platform/version/fileversion.h"

#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructVersion = 0x00010000;
constexpr std::size_t kHeader = 6; // length, value length, type
constexpr std::size_t kFixedSize = 13 * 4;
constexpr std::size_t kKeySize = 32;
// A record from its header to the end of its fixed part, with the most padding.
constexpr std::size_t kRecordMost = kHeader + kKeySize + 3 + kFixedSize;
constexpr std::size_t kChunk = std::size_t(1) << 20;

// "VS_VERSION_INFO" and its terminator in UTF-16, built here rather than spelt as a literal, so
// that the reader's own code holds no copy of it to be found.
std::vector<unsigned char> key() {
    std::vector<unsigned char> bytes;
    for (char c : std::string("VS_VERSION_INFO"))
        bytes.insert(bytes.end(), {static_cast<unsigned char>(c), 0});
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

std::uint32_t read32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint16_t read16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

FileVersion versionOf(const unsigned char* at) {
    std::uint32_t high = read32(at), low = read32(at + 4);
    return FileVersion{static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
                       static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
}

// A record found: where it starts and where its fixed part is.
struct Found {
    std::size_t start;
    std::size_t fixed;
};

// The record whose key starts at `keyAt`, if its fixed part is well formed and inside `bytes`.
std::optional<Found> recordAt(std::span<const unsigned char> bytes, std::size_t keyAt, std::size_t keySize) {
    if (keyAt < kHeader)
        return std::nullopt;
    std::size_t start = keyAt - kHeader;
    std::size_t fixed = keyAt + keySize;
    fixed += (4 - (fixed - start) % 4) % 4;
    if (fixed > bytes.size() || bytes.size() - fixed < kFixedSize)
        return std::nullopt;
    const unsigned char* f = bytes.data() + fixed;
    if (read32(f) != kFixedSignature || read32(f + 4) != kFixedStructVersion)
        return std::nullopt;
    return Found{start, fixed};
}

// The first well-formed record whose key starts before `keyLimit`.
std::optional<Found> findBefore(std::span<const unsigned char> bytes, std::size_t keyLimit) {
    const std::vector<unsigned char> pattern = key();
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    for (auto at = bytes.begin();; ++at) {
        at = std::search(at, bytes.end(), searcher);
        if (at == bytes.end() || std::size_t(at - bytes.begin()) >= keyLimit)
            return std::nullopt;
        if (auto found = recordAt(bytes, std::size_t(at - bytes.begin()), pattern.size()))
            return found;
    }
}

// One block of the record below its fixed part: its key, its text value and its children, all
// inside its parent's end. Offsets are aligned to four bytes from the record's start.
struct Block {
    std::string key;
    std::string text;
    std::size_t children;
    std::size_t end;
};

std::optional<Block> blockAt(std::span<const unsigned char> bytes, std::size_t base, std::size_t at,
                             std::size_t limit) {
    auto aligned = [base](std::size_t offset) { return offset + (4 - (offset - base) % 4) % 4; };
    if (at + kHeader > limit)
        return std::nullopt;
    const std::size_t length = read16(bytes.data() + at);
    const std::size_t valueUnits = read16(bytes.data() + at + 2);
    if (length < kHeader || length > limit - at)
        return std::nullopt;
    Block block{{}, {}, 0, at + length};
    // Texts are read as ASCII; a unit beyond it becomes '?'.
    auto readText = [&](std::size_t from, std::size_t units, std::string& out) -> std::optional<std::size_t> {
        for (std::size_t i = 0;; ++i) {
            if (from + 2 * i + 2 > block.end)
                return std::nullopt;
            std::uint16_t unit = read16(bytes.data() + from + 2 * i);
            if (unit == 0 || i == units)
                return from + 2 * (i + 1);
            out.push_back(unit < 0x80 ? char(unit) : '?');
        }
    };
    auto afterKey = readText(at + kHeader, block.end, block.key);
    if (!afterKey)
        return std::nullopt;
    const std::size_t value = aligned(*afterKey);
    const bool isText = read16(bytes.data() + at + 4) == 1;
    if (isText && valueUnits > 0 && !readText(value, valueUnits, block.text))
        return std::nullopt;
    block.children = std::min(aligned(value + (isText ? 2 * valueUnits : valueUnits)), block.end);
    return block;
}

// Calls `visit` with each well-formed child block of [from, end); stops at the first damaged one.
template <typename Visit>
void eachChild(std::span<const unsigned char> bytes, std::size_t base, std::size_t from, std::size_t end,
               Visit visit) {
    auto aligned = [base](std::size_t offset) { return offset + (4 - (offset - base) % 4) % 4; };
    for (std::size_t at = aligned(from); at < end; at = aligned(at)) {
        auto block = blockAt(bytes, base, at, end);
        if (!block)
            return;
        visit(*block);
        at = block->end;
    }
}

FileVersionInfo infoOf(std::span<const unsigned char> bytes, const Found& found) {
    const unsigned char* fixed = bytes.data() + found.fixed;
    FileVersionInfo info{versionOf(fixed + 8), versionOf(fixed + 16), {}};
    const std::size_t end = std::min(bytes.size(), found.start + read16(bytes.data() + found.start));
    const std::size_t base = found.start;
    eachChild(bytes, base, found.fixed + kFixedSize, end, [&](const Block& child) {
        if (child.key != "StringFileInfo")
            return;
        eachChild(bytes, base, child.children, child.end, [&](const Block& table) {
            eachChild(bytes, base, table.children, table.end,
                      [&](const Block& entry) { info.strings[entry.key] = entry.text; });
        });
    });
    return info;
}

// The file at a Windows path of the current machine, opened for reading; not open when there is no
// machine or no such file.
std::ifstream openInMachine(const std::string& windowsPath) {
    Machine* machine = Machine::current();
    if (!machine)
        return {};
    auto path = machine->hostPath(windowsPath);
    if (path.isError())
        return {};
    return std::ifstream(path.value(), std::ios::binary);
}

} // namespace

std::optional<FileVersion> findFileVersion(std::span<const unsigned char> bytes) {
    auto found = findBefore(bytes, bytes.size());
    if (!found)
        return std::nullopt;
    return versionOf(bytes.data() + found->fixed + 8);
}

std::optional<FileVersionInfo> findFileVersionInfo(std::span<const unsigned char> bytes) {
    auto found = findBefore(bytes, bytes.size());
    if (!found)
        return std::nullopt;
    return infoOf(bytes, *found);
}

std::optional<std::span<const unsigned char>> findVersionRecord(std::span<const unsigned char> bytes) {
    auto found = findBefore(bytes, bytes.size());
    if (!found)
        return std::nullopt;
    std::size_t length = read16(bytes.data() + found->start);
    if (length > bytes.size() - found->start)
        return std::nullopt;
    return bytes.subspan(found->start, length);
}

ErrorOr<FileVersionInfo> getFileVersionInfo(const std::string& windowsPath) {
    std::ifstream in = openInMachine(windowsPath);
    if (!in.is_open())
        return Error("cannot read " + windowsPath);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    auto info = findFileVersionInfo(bytes);
    if (!info)
        return Error(windowsPath + " has no version record");
    return *info;
}

std::optional<FileVersion> getFileVersion(const std::string& windowsPath) {
    std::ifstream in = openInMachine(windowsPath);
    if (!in.is_open())
        return std::nullopt;
    // The file is read a piece at a time up to its first record. A piece keeps the last bytes of
    // the one before, enough for a whole record, and a record whose key starts in those bytes is
    // looked at only in the next piece, where it is whole.
    std::vector<unsigned char> window;
    for (;;) {
        std::size_t kept = window.size();
        window.resize(kept + kChunk);
        in.read(reinterpret_cast<char*>(window.data() + kept), std::streamsize(kChunk));
        window.resize(kept + std::size_t(in.gcount()));
        const bool last = !in;
        const std::size_t carry = std::min(window.size(), kRecordMost);
        if (auto found = findBefore(window, last ? window.size() : window.size() - carry + kHeader))
            return versionOf(window.data() + found->fixed + 8);
        if (last)
            return std::nullopt;
        window.erase(window.begin(), window.end() - std::ptrdiff_t(carry));
    }
}

} // namespace platform
