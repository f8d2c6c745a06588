#pragma once

// KzLzwCodec: the LZW compression of the packed resources. Codes 0-255 are single bytes, new
// codes start at 256 with a width of 9 bits, written most significant bit first; the table holds
// 4096 codes and starts over when full.
//
// Decompression trusts nothing in its input: it stops, keeping what it has produced, at a code the
// table cannot know yet, at the end of the input, or when the output reaches its size limit.
// The codec owns its code tables; one object may be used for any number of calls, one at a time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class KzLzwCodec {
public:
    static constexpr int kMaxCodes = 4096;
    // A safety limit: a small hostile input could otherwise expand by a factor of thousands.
    static constexpr size_t kMaxDecompressedSize = 64u << 20;

    std::vector<uint8_t> compress(std::span<const uint8_t> input);
    std::vector<uint8_t> decompress(std::span<const uint8_t> input, size_t maxOutput = kMaxDecompressedSize);

private:
    struct CompressEntry {
        int16_t firstChild;
        int16_t nextSibling;
        uint8_t byte;
    };
    struct DecompressEntry {
        int16_t prefix;
        uint8_t byte;
        uint8_t firstByte;
        uint16_t length;
    };

    void resetCompressTable();
    int findChild(int code, uint8_t byte) const;
    void addChild(int code, uint8_t byte, int newCode);

    CompressEntry m_compress[kMaxCodes];
    DecompressEntry m_decompress[kMaxCodes];
};
