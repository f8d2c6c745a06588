#include "kztools/inc/kzlzwcodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string_view>

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> randomFrom(std::string_view alphabet, size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(alphabet[generator() % alphabet.size()]);
    return bytes;
}

// Packs (code, width) pairs most significant bit first, as a hand-made compressed stream.
std::vector<uint8_t> packCodes(std::initializer_list<std::pair<int, int>> codes) {
    std::vector<uint8_t> out;
    uint64_t bits = 0;
    int pending = 0;
    for (auto [code, width] : codes) {
        bits = (bits << width) | static_cast<uint64_t>(code);
        pending += width;
        while (pending >= 8) {
            pending -= 8;
            out.push_back(static_cast<uint8_t>(bits >> pending));
        }
    }
    if (pending > 0)
        out.push_back(static_cast<uint8_t>(bits << (8 - pending)));
    return out;
}

// Blocks of 256 bytes stepping by an odd stride: no pair of neighbours occurs twice, so the
// compressor never extends a string and writes exactly one code per byte.
std::vector<uint8_t> bytesWithDistinctPairs(int count) {
    std::vector<uint8_t> bytes;
    for (int stride = 1; static_cast<int>(bytes.size()) < count; stride += 2) {
        for (int i = 0; i < 256 && static_cast<int>(bytes.size()) < count; ++i)
            bytes.push_back(static_cast<uint8_t>(i * stride));
    }
    return bytes;
}

class KzLzwCodecTest : public testing::Test {
protected:
    void expectRoundTrip(const std::vector<uint8_t>& input, const char* what) {
        std::vector<uint8_t> packed = codec->compress(input);
        std::vector<uint8_t> unpacked = codec->decompress(packed);
        ASSERT_EQ(unpacked.size(), input.size()) << what;
        EXPECT_TRUE(unpacked == input) << what;
    }

    // The tables are large; keep them off the test's stack.
    std::unique_ptr<KzLzwCodec> codec = std::make_unique<KzLzwCodec>();
};

} // namespace

TEST_F(KzLzwCodecTest, EmptyInIsEmptyOut) {
    EXPECT_TRUE(codec->compress({}).empty());
    EXPECT_TRUE(codec->decompress({}).empty());
}

TEST_F(KzLzwCodecTest, CodesAreNineBitsMostSignificantFirst) {
    // A, B, AB, then ABA: the code the decompressor is about to define.
    std::vector<uint8_t> expected = packCodes({{65, 9}, {66, 9}, {256, 9}, {258, 9}});
    EXPECT_EQ(expected, (std::vector<uint8_t>{0x20, 0x90, 0xA0, 0x10, 0x20}));
    EXPECT_EQ(codec->compress(bytesOf("ABABABA")), expected);
    EXPECT_EQ(codec->decompress(expected), bytesOf("ABABABA"));
}

TEST_F(KzLzwCodecTest, WidthGrowsAtEachPowerOfTwoAndResetsAfterTheLastCode) {
    // One code per byte: code j is written while the next code is 256 + j, so 256 codes of 9 bits,
    // 512 of 10, 1024 of 11, 2048 of 12, and after code 4095 is assigned the rest at 9 again.
    struct Case {
        int codes;
        int bits;
    };
    const Case cases[] = {
        {256, 256 * 9},
        {300, 256 * 9 + 44 * 10},
        {3840, 256 * 9 + 512 * 10 + 1024 * 11 + 2048 * 12},
        {4096, 256 * 9 + 512 * 10 + 1024 * 11 + 2048 * 12 + 256 * 9},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> input = bytesWithDistinctPairs(c.codes);
        std::vector<uint8_t> packed = codec->compress(input);
        EXPECT_EQ(packed.size(), static_cast<size_t>((c.bits + 7) / 8)) << c.codes << " codes";
        EXPECT_EQ(codec->decompress(packed), input) << c.codes << " codes";
    }
}

TEST_F(KzLzwCodecTest, RoundTrips) {
    expectRoundTrip(bytesOf("a"), "one byte");
    expectRoundTrip(bytesOf("TOBEORNOTTOBEORTOBEORNOT#"), "short text");
    std::vector<uint8_t> everyByte(256);
    for (int i = 0; i < 256; ++i)
        everyByte[i] = static_cast<uint8_t>(255 - i);
    expectRoundTrip(everyByte, "every byte value");
    expectRoundTrip(randomFrom(std::string_view("\0\x01\x02\x03\xFF", 5), 50000, 3), "small alphabet");
    std::vector<uint8_t> noise(200000);
    std::mt19937 generator(11);
    for (auto& byte : noise)
        byte = static_cast<uint8_t>(generator());
    expectRoundTrip(noise, "random bytes");
}

TEST_F(KzLzwCodecTest, TwoLetterAlphabetRoundTripsAcrossSeveralTableResets) {
    std::vector<uint8_t> input = randomFrom("ab", 400000, 5);
    std::vector<uint8_t> packed = codec->compress(input);
    // No code is wider than 12 bits, so this many bits hold over three tables' worth of codes.
    EXPECT_GT(packed.size() * 8 / 12, 3u * 3840u);
    EXPECT_EQ(codec->decompress(packed), input);
}

TEST_F(KzLzwCodecTest, LongRunMakesEveryCodeTheOneBeingDefined) {
    // A run of one byte writes codes 256, 257, ... each one equal to the decompressor's next code,
    // up to 4094 just when the decompressor resets; the run is long enough to go past that.
    size_t throughFirstTable = 3840u * 3841u / 2;
    expectRoundTrip(std::vector<uint8_t>(throughFirstTable + 5000, 'x'), "long run");
    expectRoundTrip(std::vector<uint8_t>(throughFirstTable, 0), "run ending at the reset");
}

TEST_F(KzLzwCodecTest, CodeBeyondTheNextCodeStopsKeepingOutput) {
    // After A and B the next code is 257; 300 cannot be known yet.
    std::vector<uint8_t> stream = packCodes({{65, 9}, {66, 9}, {300, 9}, {67, 9}});
    EXPECT_EQ(codec->decompress(stream), bytesOf("AB"));
    // A first code must be a byte.
    EXPECT_TRUE(codec->decompress(packCodes({{256, 9}, {65, 9}})).empty());
    // Fewer bits than one code yield nothing.
    EXPECT_TRUE(codec->decompress(std::vector<uint8_t>{0x41}).empty());
}

TEST_F(KzLzwCodecTest, TruncatedStreamsGiveAPrefixOfTheInput) {
    std::vector<uint8_t> input = randomFrom("abcdefgh", 6000, 9);
    std::vector<uint8_t> packed = codec->compress(input);
    for (size_t length = 0; length <= packed.size(); ++length) {
        // An exact-size copy, so ASan sees any read past the end of the given bytes.
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + static_cast<long>(length));
        std::vector<uint8_t> out = codec->decompress(cut);
        ASSERT_LE(out.size(), input.size()) << "length " << length;
        ASSERT_TRUE(std::equal(out.begin(), out.end(), input.begin())) << "length " << length;
    }
}

TEST_F(KzLzwCodecTest, OutputStopsAtTheSizeLimit) {
    std::vector<uint8_t> input(100000, 'z');
    std::vector<uint8_t> packed = codec->compress(input);
    for (size_t limit : {0u, 1u, 10u, 4321u}) {
        std::vector<uint8_t> out = codec->decompress(packed, limit);
        EXPECT_LE(out.size(), limit);
        EXPECT_GT(out.size() + 4096, limit) << "stopped well before the limit";
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 'z'));
    }
}
