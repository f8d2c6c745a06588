#pragma once

// The version record a module carries, built at compile time in the layout of the system's version
// resource (fileversion.h reads it back): the block "VS_VERSION_INFO" holding the fixed file
// information and, when there are strings, a "StringFileInfo" block with one string table
// ("040904B0", U.S. English in Unicode) of name and value pairs ("CompanyName", "Veltrona", ...).
// Every block: length, value length, type (0 binary, 1 text), its key in UTF-16 with terminator,
// padding to four bytes from the record's start, its value, padding again, then its children. All
// little-endian; texts are ASCII.
//
// A module declares its record as a constant the linker keeps:
//   constexpr platform::VersionText kStrings[] = {{"CompanyName", "Veltrona"}, ...};
//   constexpr platform::VersionDescription kDescription{{1, 0, 0, 1}, {1, 0, 0, 1},
//   platform::kFileTypeDriver, kStrings};
//   [[gnu::used]] alignas(4) constexpr auto kRecord = platform::versionRecord<kDescription>();
//
// Threads: compile time (and any thread).

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

struct VersionText {
    const char* name;
    const char* value;
};

inline constexpr std::uint32_t kFileTypeApp = 1;
inline constexpr std::uint32_t kFileTypeDll = 2;
inline constexpr std::uint32_t kFileTypeDriver = 3;

struct VersionDescription {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t fileType = kFileTypeApp;
    std::span<const VersionText> strings{};
};

namespace version_record {

inline constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kFixedStructVersion = 0x00010000;
inline constexpr std::uint32_t kFileFlagsMask = 0x3F;
inline constexpr std::uint32_t kOsNtWindows32 = 0x00040004;

class Writer {
public:
    constexpr void put16(std::uint32_t value) {
        bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes.push_back(static_cast<unsigned char>(value >> 8 & 0xFF));
    }
    constexpr void put32(std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    }
    constexpr void text(std::string_view value) {
        for (char c : value)
            put16(static_cast<unsigned char>(c));
        put16(0);
    }
    constexpr void align() {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    // Opens a block: its header and key; returns where it starts, for close().
    constexpr std::size_t open(std::string_view key, std::uint32_t valueLength, std::uint32_t type) {
        align();
        std::size_t start = bytes.size();
        put16(0);
        put16(valueLength);
        put16(type);
        text(key);
        align();
        return start;
    }
    constexpr void close(std::size_t start) {
        std::size_t length = bytes.size() - start;
        bytes[start] = static_cast<unsigned char>(length & 0xFF);
        bytes[start + 1] = static_cast<unsigned char>(length >> 8 & 0xFF);
    }

    std::vector<unsigned char> bytes;
};

constexpr std::uint32_t high(const std::array<std::uint16_t, 4>& v) {
    return std::uint32_t(v[0]) << 16 | v[1];
}
constexpr std::uint32_t low(const std::array<std::uint16_t, 4>& v) {
    return std::uint32_t(v[2]) << 16 | v[3];
}

constexpr std::vector<unsigned char> build(const VersionDescription& d) {
    Writer w;
    std::size_t root = w.open("VS_VERSION_INFO", 13 * 4, 0);
    for (std::uint32_t value : {kFixedSignature, kFixedStructVersion, high(d.fileVersion), low(d.fileVersion),
                                high(d.productVersion), low(d.productVersion), kFileFlagsMask, 0u,
                                kOsNtWindows32, d.fileType, 0u, 0u, 0u})
        w.put32(value);
    if (!d.strings.empty()) {
        std::size_t info = w.open("StringFileInfo", 0, 1);
        std::size_t table = w.open("040904B0", 0, 1);
        for (const VersionText& s : d.strings) {
            std::size_t entry = w.open(s.name, std::uint32_t(std::string_view(s.value).size() + 1), 1);
            w.text(s.value);
            w.close(entry);
        }
        w.close(table);
        w.close(info);
    }
    w.close(root);
    return w.bytes;
}

} // namespace version_record

// The record's bytes, for a description that is a constant of static storage.
template <const VersionDescription& D> constexpr auto versionRecord() {
    constexpr std::size_t size = version_record::build(D).size();
    std::array<unsigned char, size> out{};
    const std::vector<unsigned char> bytes = version_record::build(D);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

} // namespace platform
