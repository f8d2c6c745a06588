// What the display's keys and text mean to the window core; no display needed.

#include "platform/screen/keymap.h"
#include "platform/window/constants.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using platform::screen::ansiCharactersOf;
using platform::screen::virtualKeyOf;

TEST(ScreenKeymap, KeysTheToolkitUsesHaveTheirVirtualKeys) {
    // Display keycodes: letters and digits by their character, the others with the scancode bit.
    constexpr std::int32_t kScancodeBit = 1 << 30;
    struct Case {
        std::int32_t keycode;
        std::uint32_t vk;
    } cases[] = {
        {'a', 'A'},
        {'z', 'Z'},
        {'0', '0'},
        {'9', '9'},
        {'\t', VK_TAB},
        {'\r', VK_RETURN},
        {'\b', VK_BACK},
        {0x1B, VK_ESCAPE},
        {' ', VK_SPACE},
        {0x7F, VK_DELETE},
        {kScancodeBit | 80, VK_LEFT},
        {kScancodeBit | 82, VK_UP},
        {kScancodeBit | 75, VK_PRIOR},
        {kScancodeBit | 78, VK_NEXT},
        {kScancodeBit | 74, VK_HOME},
        {kScancodeBit | 77, VK_END},
        {kScancodeBit | 58, VK_F1},
        {kScancodeBit | 69, VK_F1 + 11},
        {kScancodeBit | 225, VK_SHIFT},
        {kScancodeBit | 224, VK_CONTROL},
        {kScancodeBit | 230, VK_MENU},
        {'A', 0},                // never a keycode
        {kScancodeBit | 127, 0}, // a key the system does not use
    };
    for (const Case& c : cases)
        EXPECT_EQ(virtualKeyOf(c.keycode), c.vk) << "keycode 0x" << std::hex << c.keycode;
}

TEST(ScreenKeymap, TextBecomesWindows1252Characters) {
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(ansiCharactersOf("a1 "), (Bytes{'a', '1', ' '}));
    EXPECT_EQ(ansiCharactersOf("\xC3\xA9\xC3\x9F"), (Bytes{0xE9, 0xDF}));         // é ß
    EXPECT_EQ(ansiCharactersOf("\xE2\x82\xAC\xE2\x84\xA2"), (Bytes{0x80, 0x99})); // € ™
    EXPECT_EQ(ansiCharactersOf("\xE4\xB8\xAD"), (Bytes{'?'}));                    // not in the set
    // Malformed sequences lose only their bad bytes; nothing is read past the end.
    EXPECT_EQ(ansiCharactersOf("\x80x\xC3"), (Bytes{'x'}));
    EXPECT_EQ(ansiCharactersOf("\xE2\x82"), Bytes{});
}

} // namespace
