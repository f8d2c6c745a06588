#include "platform/version/fileversion.h"

#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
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

// The fixed part of a record whose key starts at `keyAt`, if it is well formed and inside `bytes`.
std::optional<FileVersion> fixedPartAt(std::span<const unsigned char> bytes, std::size_t keyAt,
                                       std::size_t keySize) {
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
    std::uint32_t high = read32(f + 8), low = read32(f + 12);
    return FileVersion{static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
                       static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
}

// The first well-formed record whose key starts before `keyLimit`.
std::optional<FileVersion> findBefore(std::span<const unsigned char> bytes, std::size_t keyLimit) {
    const std::vector<unsigned char> pattern = key();
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    for (auto at = bytes.begin();; ++at) {
        at = std::search(at, bytes.end(), searcher);
        if (at == bytes.end() || std::size_t(at - bytes.begin()) >= keyLimit)
            return std::nullopt;
        if (auto version = fixedPartAt(bytes, std::size_t(at - bytes.begin()), pattern.size()))
            return version;
    }
}

} // namespace

std::optional<FileVersion> findFileVersion(std::span<const unsigned char> bytes) {
    return findBefore(bytes, bytes.size());
}

std::optional<FileVersion> getFileVersion(const std::string& windowsPath) {
    Machine* machine = Machine::current();
    if (!machine)
        return std::nullopt;
    auto path = machine->hostPath(windowsPath);
    if (path.isError())
        return std::nullopt;
    std::ifstream in(path.value(), std::ios::binary);
    if (!in)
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
        if (auto version = findBefore(window, last ? window.size() : window.size() - carry + kHeader))
            return version;
        if (last)
            return std::nullopt;
        window.erase(window.begin(), window.end() - std::ptrdiff_t(carry));
    }
}

} // namespace platform
