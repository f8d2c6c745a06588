/*
 * Turns version text into the binary version record of a Windows file and finds such a record
 * again in a file's bytes. parseFileVersion yields four 16-bit parts, versionRecord packs them in
 * pairs into 32-bit words behind a fixed signature, and findFileVersion searches for that
 * signature and unpacks them. Writer and reader must agree on little-endian order, 4-byte
 * alignment and the field offsets.
 */
#include "sim/drivers/version_record.h"

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr uint32_t kFixedStructVersion = 0x00010000;
constexpr uint32_t kFileFlagsMask = 0x3F;
constexpr uint32_t kOsNtWindows32 = 0x00040004;
constexpr uint32_t kTypeDriver = 3;
constexpr uint32_t kSubtypeSoundDriver = 9;
constexpr size_t kFixedSize = 13 * 4;

void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

uint32_t get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Starts at the highest byte, so the lowest ends up in the low bits. Without the unsigned
    // cast, a byte such as 0xFE could sign-extend and overwrite the bits above it.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

} // namespace

std::optional<FileVersion> parseFileVersion(const std::string& text) {
    unsigned parts[4] = {};
    int read = std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    if (read < 1)
        return std::nullopt;
    FileVersion version;
    for (int i = 0; i < 4; ++i) {
        // Rejects what 16 bits cannot hold; a plain cast would turn 70000 into 4464.
        if (parts[i] > 0xFFFF)
            return std::nullopt;
        version.parts[i] = static_cast<uint16_t>(parts[i]);
    }
    return version;
}

std::string versionRecord(const FileVersion& v) {
    std::string key;
    for (char c : std::string("VS_VERSION_INFO"))
        put16(key, static_cast<unsigned char>(c));
    put16(key, 0);
    std::string header;
    size_t headerSize = 6 + key.size();
    size_t padding = (4 - headerSize % 4) % 4;
    // The key takes 32 bytes with its terminator, so the header is 6 + 32 = 38, the padding 2 and
    // the total 40 + 52 = 92.
    size_t total = headerSize + padding + kFixedSize;
    put16(header, static_cast<uint32_t>(total));
    put16(header, kFixedSize);
    put16(header, 0); // binary value
    header += key;
    header.append(padding, '\0');
    uint32_t high = (uint32_t(v.parts[0]) << 16) | v.parts[1];
    uint32_t low = (uint32_t(v.parts[2]) << 16) | v.parts[3];
    for (uint32_t value : {kFixedSignature, kFixedStructVersion, high, low, high, low, kFileFlagsMask, 0u,
                           kOsNtWindows32, kTypeDriver, kSubtypeSoundDriver, 0u, 0u})
        put32(header, value);
    return header;
}

std::optional<FileVersion> findFileVersion(const std::string& bytes) {
    // The bound keeps a whole fixed part in range, so the reads at offsets 8 and 12 need no check
    // of their own.
    for (size_t at = 0; at + kFixedSize <= bytes.size(); at += 4) {
        if (get32(bytes, at) != kFixedSignature)
            continue;
        uint32_t high = get32(bytes, at + 8);
        uint32_t low = get32(bytes, at + 12);
        FileVersion v;
        v.parts[0] = static_cast<uint16_t>(high >> 16);
        v.parts[1] = static_cast<uint16_t>(high & 0xFFFF);
        v.parts[2] = static_cast<uint16_t>(low >> 16);
        v.parts[3] = static_cast<uint16_t>(low & 0xFFFF);
        return v;
    }
    return std::nullopt;
}

} // namespace sim
