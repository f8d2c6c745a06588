#include "kztools/inc/kzlzwcodec.h"

namespace {

constexpr int kFirstFreeCode = 256;
constexpr int kStartWidth = 9;
constexpr int16_t kNone = -1;

// Packs codes most significant bit first. At most 7 bits wait between codes, so the accumulator
// never holds more than 7 + 13 bits.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& output) : m_output(output) {}

    void put(int code, int width) {
        m_bits = (m_bits << width) | static_cast<uint32_t>(code);
        m_pending += width;
        while (m_pending >= 8) {
            m_pending -= 8;
            m_output.push_back(static_cast<uint8_t>(m_bits >> m_pending));
        }
        m_bits &= (1u << m_pending) - 1;
    }

    // A partial last byte is filled with zero bits on the right.
    void flush() {
        if (m_pending > 0)
            m_output.push_back(static_cast<uint8_t>(m_bits << (8 - m_pending)));
        m_pending = 0;
        m_bits = 0;
    }

private:
    std::vector<uint8_t>& m_output;
    uint32_t m_bits = 0;
    int m_pending = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> input) : m_input(input) {}

    // False when the input is used up with fewer bits pending than the width.
    bool get(int width, int& code) {
        while (m_pending < width && m_next < m_input.size()) {
            m_bits = (m_bits << 8) | m_input[m_next++];
            m_pending += 8;
        }
        if (m_pending < width)
            return false;
        m_pending -= width;
        code = static_cast<int>((m_bits >> m_pending) & ((1u << width) - 1));
        m_bits &= (1u << m_pending) - 1;
        return true;
    }

private:
    std::span<const uint8_t> m_input;
    size_t m_next = 0;
    uint32_t m_bits = 0;
    int m_pending = 0;
};

} // namespace

void KzLzwCodec::resetCompressTable() {
    for (int code = 0; code < kFirstFreeCode; ++code)
        m_compress[code] = {kNone, kNone, static_cast<uint8_t>(code)};
}

int KzLzwCodec::findChild(int code, uint8_t byte) const {
    for (int child = m_compress[code].firstChild; child != kNone; child = m_compress[child].nextSibling) {
        if (m_compress[child].byte == byte)
            return child;
    }
    return kNone;
}

void KzLzwCodec::addChild(int code, uint8_t byte, int newCode) {
    m_compress[newCode] = {kNone, kNone, byte};
    int16_t* link = &m_compress[code].firstChild;
    while (*link != kNone)
        link = &m_compress[*link].nextSibling;
    *link = static_cast<int16_t>(newCode);
}

std::vector<uint8_t> KzLzwCodec::compress(std::span<const uint8_t> input) {
    std::vector<uint8_t> output;
    if (input.empty())
        return output;
    resetCompressTable();
    BitWriter writer(output);
    int current = input[0];
    int nextCode = kFirstFreeCode;
    int width = kStartWidth;
    for (size_t i = 1; i < input.size(); ++i) {
        uint8_t byte = input[i];
        int extended = findChild(current, byte);
        if (extended != kNone) {
            current = extended;
            continue;
        }
        writer.put(current, width);
        addChild(current, byte, nextCode);
        ++nextCode;
        if (nextCode == 1 << width)
            ++width;
        if (nextCode == kMaxCodes) {
            resetCompressTable();
            nextCode = kFirstFreeCode;
            width = kStartWidth;
        }
        current = byte;
    }
    writer.put(current, width);
    writer.flush();
    return output;
}

std::vector<uint8_t> KzLzwCodec::decompress(std::span<const uint8_t> input, size_t maxOutput) {
    std::vector<uint8_t> output;
    if (input.empty())
        return output;
    for (int code = 0; code < kFirstFreeCode; ++code)
        m_decompress[code] = {kNone, static_cast<uint8_t>(code), static_cast<uint8_t>(code), 1};

    // Appends the string of a known code, walking its prefix chain from the last byte backwards.
    auto emit = [&](int code) {
        size_t length = m_decompress[code].length;
        if (length > maxOutput - output.size())
            return false;
        size_t position = output.size() + length;
        output.resize(position);
        for (int c = code; c != kNone; c = m_decompress[c].prefix)
            output[--position] = m_decompress[c].byte;
        return true;
    };

    BitReader reader(input);
    int nextCode = kFirstFreeCode;
    int width = kStartWidth;
    int previous = 0;
    uint8_t firstByte = 0;
    // After a reset only the byte codes exist, so a fresh first code must be one of them.
    auto startFresh = [&] {
        int code = 0;
        if (!reader.get(width, code) || code >= nextCode || !emit(code))
            return false;
        previous = code;
        firstByte = static_cast<uint8_t>(code);
        return true;
    };

    if (!startFresh())
        return output;
    for (;;) {
        int code = 0;
        if (!reader.get(width, code) || code > nextCode)
            break;
        if (code < nextCode) {
            if (!emit(code))
                break;
            firstByte = m_decompress[code].firstByte;
        } else {
            // The code being defined right now: the previous string followed by its own first byte.
            if (!emit(previous) || output.size() >= maxOutput)
                break;
            output.push_back(firstByte);
        }
        // One entry behind the compressor, which starts over after assigning the last code.
        if (nextCode == kMaxCodes - 2) {
            nextCode = kFirstFreeCode;
            width = kStartWidth;
            if (!startFresh())
                break;
            continue;
        }
        const DecompressEntry& prefix = m_decompress[previous];
        m_decompress[nextCode] = {static_cast<int16_t>(previous), firstByte, prefix.firstByte,
                                  static_cast<uint16_t>(prefix.length + 1)};
        ++nextCode;
        if (nextCode + 1 == 1 << width)
            ++width;
        previous = code;
    }
    return output;
}
