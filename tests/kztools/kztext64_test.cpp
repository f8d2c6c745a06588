/*
 * Checks a text encoding that packs three bytes into four characters of six bits each. The
 * alphabet is not spelled out: it is recovered by encoding single values and compared with what
 * valueOf gives back. The other tests cover whole groups, round trips, bit order, characters
 * outside the alphabet and text cut inside a group. Random data comes from fixed seeds, so a
 * failure repeats.
 */
#include "kztools/inc/kztext64.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>

namespace {

std::vector<uint8_t> randomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(generator());
    return bytes;
}

// The character standing for a 6-bit value, found through the encoder alone.
char characterFor(uint8_t value) {
    // The shift puts the six bits at the top of the first byte, where the first character is taken
    // from: value 5 gives 0x14, whose upper six bits are 5 again.
    const uint8_t group[3] = {static_cast<uint8_t>(value << 2), 0, 0};
    return kztext64::encode(group)[0];
}

} // namespace

TEST(KzText64, AlphabetIsDigitsLettersAndTwoSafePunctuationMarks) {
    std::set<char> seen;
    int punctuation = 0;
    for (int value = 0; value < 64; ++value) {
        char c = characterFor(static_cast<uint8_t>(value));
        EXPECT_EQ(kztext64::valueOf(c), value) << "character " << c;
        seen.insert(c);
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            ++punctuation;
            EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c)));
            EXPECT_NE(c, '"');
            EXPECT_NE(c, '\\');
            EXPECT_NE(c, '?'); // would risk trigraphs in generated sources
        }
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(punctuation, 2);
}

TEST(KzText64, OneByteGivesFourCharactersAndDecodesToThreeBytes) {
    const uint8_t byte[1] = {0xC5};
    std::string text = kztext64::encode(byte);
    ASSERT_EQ(text.size(), 4u);
    std::vector<uint8_t> decoded = kztext64::decode(text);
    // The text does not record how many bytes were real, so a caller must keep the length itself.
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[0], 0xC5);
}

TEST(KzText64, RoundTripOfShortLengths) {
    for (size_t length = 0; length <= 10; ++length) {
        std::vector<uint8_t> bytes = randomBytes(length, static_cast<unsigned>(length));
        std::string text = kztext64::encode(bytes);
        // Rounds up to whole groups: length 4 gives (4 + 2) / 3 = 2 groups, so 8 characters and 6
        // decoded bytes.
        size_t groups = (length + 2) / 3;
        EXPECT_EQ(text.size(), groups * 4) << "length " << length;
        std::vector<uint8_t> decoded = kztext64::decode(text);
        ASSERT_EQ(decoded.size(), groups * 3) << "length " << length;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), decoded.begin())) << "length " << length;
    }
}

TEST(KzText64, RoundTripOfRandomData) {
    // 30000 is a multiple of 3, so decoding adds no filler bytes and the whole vectors can be
    // compared.
    std::vector<uint8_t> bytes = randomBytes(30000, 7);
    std::string text = kztext64::encode(bytes);
    for (char c : text)
        ASSERT_NE(kztext64::valueOf(c), 255) << "encoder emitted " << int(c);
    EXPECT_EQ(kztext64::decode(text), bytes);
}

TEST(KzText64, GroupsAreBigEndianMostSignificantCharacterFirst) {
    const uint8_t bytes[3] = {0x00, 0x10, 0x83}; // values 0, 1, 2, 3
    std::string text = kztext64::encode(bytes);
    ASSERT_EQ(text.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(kztext64::valueOf(text[k]), k);
}

TEST(KzText64, CharactersOutsideTheAlphabetStandFor255) {
    for (char c : {'!', '"', '\\', ' ', '\n', '\0', '+', '/', '=', static_cast<char>(0x80)})
        EXPECT_EQ(kztext64::valueOf(c), 255) << "character " << int(c);

    // The value takes part in the group's sum like any other, spilling into the byte above.
    std::string text = {characterFor(1), '*', characterFor(2), characterFor(3)};
    // 255 needs eight bits where six fit, so it carries: 0x40000 + 0xFF000 = 0x13F000, and the
    // bytes are 13 F0 83. Joining the values with OR would give 0F F0 83 instead.
    uint32_t group = (1u << 18) + (255u << 12) + (2u << 6) + 3u;
    std::vector<uint8_t> expected = {uint8_t(group >> 16), uint8_t(group >> 8), uint8_t(group)};
    EXPECT_EQ(kztext64::decode(text), expected);
}

TEST(KzText64, TextEndingInsideAGroupGivesOneByteFewerThanItsCharacters) {
    const uint8_t bytes[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    std::string text = kztext64::encode(bytes);
    ASSERT_EQ(text.size(), 8u);
    for (size_t k = 0; k < 4; ++k) {
        std::vector<uint8_t> decoded = kztext64::decode(text.substr(0, 4 + k));
        // One leftover character gives no byte, two give one and three give two: 6 characters
        // decode to 3 + 1 = 4 bytes.
        size_t expectedSize = 3 + (k == 0 ? 0 : k - 1);
        ASSERT_EQ(decoded.size(), expectedSize) << "characters " << 4 + k;
        // Every byte whose bits are all present comes out right.
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), bytes));
    }
}
