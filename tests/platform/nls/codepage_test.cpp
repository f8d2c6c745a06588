// Text in the system's code page: plain and accented letters kept, the code page's own upper
// characters found, what it lacks as '?', and a text that would not fit its buffer refused.

#include "platform/nls/codepage.h"

#include <gtest/gtest.h>

using platform::toAnsiCodePage;

TEST(AnsiCodePage, CharactersMapAndATextTooLongForItsBufferIsRefused) {
    struct Case {
        std::u16string text;
        std::size_t capacity;
        std::optional<std::string> bytes;
    } cases[] = {
        {u"ARCUS 12 USB(16/48)", 80, "ARCUS 12 USB(16/48)"},
        {u"Gr\u00FC\u00DFe", 80,
         "Gr\xFC\xDF"
         "e"},
        {u"\u20AC \u2122 \u0178", 80, "\x80 \x99 \x9F"},
        {u"\u0416 \U0001F3B5", 80, "? ?"},
        {u"", 1, ""},
        {u"abc", 4, "abc"},
        {u"abcd", 4, std::nullopt},
        {std::u16string(80, u'x'), 80, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " length " << c.text.size());
        EXPECT_EQ(toAnsiCodePage(c.text, c.capacity), c.bytes);
    }
}
