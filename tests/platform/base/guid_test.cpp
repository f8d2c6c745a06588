/*
 * Checks how a GUID lies in memory, how it is written as text and which texts the parser refuses.
 */
#include "platform/base/guid.h"

#include "platform/kzaudio/kzaudio.h"

#include <cstring>
#include <gtest/gtest.h>

using platform::Guid;
using platform::guidToString;
using platform::parseGuid;

namespace {

// All sixteen bytes differ, so any two that change places show up in the comparisons.
constexpr Guid kSample = {0x01234567, 0x89AB, 0xCDEF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

} // namespace

TEST(Guid, SitsInMemoryAsLittleEndianFields) {
    // The first three fields have their bytes reversed, 0x89AB becoming AB 89, while the last
    // eight bytes are a plain array and keep their order.
    const std::uint8_t expected[16] = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                                       0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(std::memcmp(&kSample, expected, 16), 0);
}

TEST(Guid, TextIsBracedUpperCaseAndParsesBackInEitherCase) {
    EXPECT_EQ(guidToString(kSample), "{01234567-89AB-CDEF-FEDC-BA9876543210}");
    EXPECT_EQ(parseGuid("{01234567-89AB-CDEF-FEDC-BA9876543210}"), kSample);
    EXPECT_EQ(parseGuid("{01234567-89ab-cdef-fedc-ba9876543210}"), kSample);
    EXPECT_EQ(guidToString(kzaudio::KSCATEGORY_AUDIO), "{6994AD04-93EF-11D0-A3CC-00A0C9223196}");
    EXPECT_EQ(guidToString(kzaudio::GUID_DEVINTERFACE_USB_DEVICE), "{A5DCBF10-6530-11D2-901F-00C04FB951ED}");
}

TEST(Guid, MalformedTextIsRefused) {
    // Apart from the empty one, each text breaks the valid form in one way, so the message printed
    // on failure points to the check that let it through.
    const char* cases[] = {
        "",
        "01234567-89AB-CDEF-FEDC-BA9876543210",    // no braces
        "{01234567-89AB-CDEF-FEDC-BA9876543210",   // no closing brace
        "{01234567-89AB-CDEF-FEDC-BA98765432100}", // too long
        "{01234567-89AB-CDEF-FEDCBA-9876543210}",  // dash moved
        "{0123456G-89AB-CDEF-FEDC-BA9876543210}",  // not hex
        "{01234567-89AB-CDEF-FEDC-BA987654321 }",  // space
        "(01234567-89AB-CDEF-FEDC-BA9876543210)",  // wrong brackets
    };
    for (const char* text : cases)
        EXPECT_FALSE(parseGuid(text).has_value()) << text;
}
