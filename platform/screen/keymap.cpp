/*
 * Turns the display's keyboard input into the window core's terms along two separate paths. Key
 * presses go through virtualKeyOf, which computes the contiguous ranges and leaves the rest to a
 * switch. Typed text goes through ansiCharactersOf, which decodes UTF-8 to code points and looks
 * each one up in the 8-bit set. Nothing is kept between calls, so a sequence split over two calls
 * is not joined.
 */
#include "platform/screen/keymap.h"

#include "platform/window/constants.h"

#include <SDL.h>

#include <array>

namespace platform::screen {

namespace {

std::uint32_t namedKey(SDL_Keycode keycode) {
    switch (keycode) {
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    // Left and right modifiers share one virtual key, so the side is lost from here on.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    }
    return 0;
}

// Windows-1252 characters 0x80..0x9F by their Unicode code points; 0 where the set has none.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF equal their byte. The others are searched for in
// the table, whose index is the offset from 0x80: U+20AC is entry 0 and gives 0x80, U+2122 is
// entry 25 and gives 0x99.
std::uint8_t ansiOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<std::uint8_t>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] && kHighControls[i] == c)
            return static_cast<std::uint8_t>(0x80 + i);
    return '?';
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

std::uint32_t virtualKeyOf(std::int32_t keycode) {
    // Letters and digits keep their ASCII codes as virtual keys; keycodes name the lower-case letter.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<std::uint32_t>(keycode - SDLK_a + 'A');
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<std::uint32_t>(keycode);
    // Relies on both sets numbering F1 to F12 consecutively: F4 is F1 plus 3 in each.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return VK_F1 + static_cast<std::uint32_t>(keycode - SDLK_F1);
    return namedKey(keycode);
}

std::vector<std::uint8_t> ansiCharactersOf(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = sequenceLength(lead);
        // A sequence cut off by the end of the text is dropped here, before the loop below could
        // read past it.
        if (length == 0 || i + length > utf8.size()) {
            ++i;
            continue;
        }
        // The shift leaves just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is skipped, so a good character after it survives: C3 41 still
            // yields 'A'.
            ++i;
            continue;
        }
        out.push_back(ansiOf(c));
        i += length;
    }
    return out;
}

} // namespace platform::screen
