/*
 * Checks the string class through tables of inputs and expected results: buffer growth, editing in
 * place, searching, comparing and number conversion. Capacity counts the terminating zero, so a
 * text fits while its length is below the capacity. Several tests pass a string its own buffer as
 * the source, which the editing methods must survive. Null, empty, negative and oversized
 * arguments give a defined result throughout.
 */
#include "kztools/inc/kzstring.h"
#include "tests/kztools/kzprobe.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

TEST(KzString, ConstructionLeavesNineBytesSpare) {
    // Capacity is the length plus 9: "abc" gives 3 + 9 = 12. A null pointer counts as empty text.
    const struct {
        const char* text;
        int32_t length;
        int32_t capacity;
    } cases[] = {{nullptr, 0, 9}, {"", 0, 9}, {"abc", 3, 12}, {"0123456789", 10, 19}};
    for (const auto& c : cases) {
        KzString text(c.text);
        EXPECT_STREQ(text.c_str(), c.text ? c.text : "");
        EXPECT_EQ(text.length(), c.length);
        EXPECT_EQ(text.capacity(), c.capacity);
        // A copy is sized by the same rule, so a fresh string and its copy agree.
        KzString copy(text);
        EXPECT_EQ(copy.capacity(), c.capacity);
    }
    EXPECT_EQ(KzString().capacity(), 9);
    EXPECT_STREQ(KzString().c_str(), "");
}

TEST(KzString, FillConstruction) {
    KzString stars('*', 4);
    EXPECT_STREQ(stars.c_str(), "****");
    EXPECT_EQ(stars.length(), 4);

    // A fill of 0 reserves the room and leaves the text empty.
    KzString room('\0', 20);
    EXPECT_STREQ(room.c_str(), "");
    EXPECT_EQ(room.length(), 0);
    EXPECT_GT(room.capacity(), 20);
    // The 20 characters need 21 bytes. An unchanged capacity shows that the reserved room was used
    // and no new buffer was made.
    int32_t capacity = room.capacity();
    room = "01234567890123456789";
    EXPECT_EQ(room.capacity(), capacity);

    // A negative count is treated as zero.
    KzString none('x', -5);
    EXPECT_STREQ(none.c_str(), "");
}

TEST(KzString, AssignmentReusesTheBufferWhileTheTextFits) {
    KzString text("abcdefgh"); // capacity 17
    // The steps build on one another, as the same string is assigned each time. The buffer never
    // shrinks: after growing to 17 + 9 = 26 it stays at 26 even for empty or null text.
    const struct {
        const char* source;
        int32_t capacity;
    } steps[] = {
        {"xyz", 17},
        {"0123456789abcdef", 17},  // 16 characters still fit
        {"0123456789abcdefg", 26}, // 17 do not: length + 9
        {"", 26},
        {nullptr, 26},
    };
    for (const auto& step : steps) {
        text = step.source;
        EXPECT_STREQ(text.c_str(), step.source ? step.source : "");
        EXPECT_EQ(text.capacity(), step.capacity) << (step.source ? step.source : "(null)");
    }

    KzString source("copied");
    text = source;
    EXPECT_TRUE(text == source);
    text = text; // self-assignment keeps the text
    EXPECT_STREQ(text.c_str(), "copied");
    // The source lies inside the buffer being written, two characters in. The assignment must
    // neither free that buffer first nor clear its start before the text has been moved.
    text = text.c_str() + 2; // a tail of its own text
    EXPECT_STREQ(text.c_str(), "pied");
}

TEST(KzString, MovedFromStringStaysUsable) {
    KzString source("moved");
    KzString target(std::move(source));
    EXPECT_STREQ(target.c_str(), "moved");
    // A string that was moved from is an empty string with a valid pointer, not a null one, so it
    // can be appended to and moved again.
    ASSERT_NE(source.c_str(), nullptr);
    EXPECT_EQ(source.length(), 0);
    source.append("again");
    EXPECT_STREQ(source.c_str(), "again");

    target = std::move(source);
    EXPECT_STREQ(target.c_str(), "again");
}

TEST(KzString, AppendGrowsByTheAddedLengthPlusThree) {
    KzString text("abc"); // capacity 12
    // Growth starts from the old capacity, not from the length: the last step gives 16 + 10 + 3 =
    // 29, although the text has just 22 characters. Empty and null additions leave the buffer
    // alone.
    const struct {
        const char* added;
        const char* result;
        int32_t capacity;
    } steps[] = {
        {"defgh", "abcdefgh", 12},
        {"ijk", "abcdefghijk", 12}, // exactly fills the buffer
        {"l", "abcdefghijkl", 16},  // 12 + 1 + 3
        {"", "abcdefghijkl", 16},
        {nullptr, "abcdefghijkl", 16},
        {"mnopqrstuv", "abcdefghijklmnopqrstuv", 29},
    };
    for (const auto& step : steps) {
        text.append(step.added);
        EXPECT_STREQ(text.c_str(), step.result);
        EXPECT_EQ(text.length(), int32_t(strlen(step.result)));
        EXPECT_EQ(text.capacity(), step.capacity) << step.result;
    }
}

TEST(KzString, AppendCharacterInPlaceWhileThereIsRoom) {
    KzString text("12345678"); // capacity 17
    // 16 characters and the terminating zero fill the 17 bytes, so the next character has to grow
    // the buffer to 17 + 1 + 3 = 21.
    while (text.length() < 16)
        text.append('x');
    EXPECT_EQ(text.capacity(), 17);
    text += 'y';
    EXPECT_EQ(text.capacity(), 21);
    EXPECT_STREQ(text.c_str(), "12345678xxxxxxxxy");
    text.append('\0'); // would cut the text short of its length
    EXPECT_EQ(text.length(), 17);
}

TEST(KzString, AppendOfItsOwnText) {
    KzString text("abcdefgh"); // grows while copying from the old buffer
    text.append(text.c_str());
    EXPECT_STREQ(text.c_str(), "abcdefghabcdefgh");
    text.setLength(2);
    // The first copied character overwrites the zero that ends the source. The number of
    // characters has to be fixed before copying, since a copy that looks for the end on the way
    // would run on into what it has just written.
    text += text.c_str(); // in place
    EXPECT_STREQ(text.c_str(), "abab");
}

TEST(KzString, FormatCutsAt2047Characters) {
    // The lengths stand on both sides of the limit: 2047 characters come through whole, 2048 lose
    // the last one.
    const struct {
        int32_t inputLength;
        int32_t resultLength;
    } cases[] = {{0, 0}, {10, 10}, {2046, 2046}, {2047, 2047}, {2048, 2047}, {5000, 2047}};
    for (const auto& c : cases) {
        std::string input(size_t(c.inputLength), 'q');
        // The old text must be replaced and not extended, which the case with no input shows by
        // ending up empty.
        KzString text("old");
        text.format("%s", input.c_str());
        EXPECT_EQ(text.length(), c.resultLength);
        EXPECT_EQ(std::string(text.c_str()), input.substr(0, size_t(c.resultLength)));
    }

    KzString text("ab");
    // Both %s arguments point into the string being formatted, so its old text must stay intact
    // until the result is complete.
    text.format("%s-%d-%s", text.c_str(), -12, text.c_str());
    EXPECT_STREQ(text.c_str(), "ab--12-ab");
    text.format(nullptr);
    EXPECT_STREQ(text.c_str(), "");
}

TEST(KzString, SetLengthTruncatesOrPadsWithBlanks) {
    // Longer lengths are filled with blanks, 3 to 5 adding two of them, and negative lengths count
    // as 0.
    const struct {
        int32_t length;
        const char* result;
    } cases[] = {{1, "a"}, {3, "abc"}, {5, "abc  "}, {0, ""}, {-4, ""}};
    for (const auto& c : cases) {
        KzString text("abc");
        text.setLength(c.length);
        EXPECT_STREQ(text.c_str(), c.result) << c.length;
        EXPECT_EQ(text.length(), int32_t(strlen(c.result)));
    }
    KzString text("abc");
    // 40 characters do not fit the 12 bytes that "abc" starts with, so the text must move to a
    // larger buffer and then get 37 blanks.
    text.setLength(40); // beyond the buffer
    EXPECT_EQ(text.length(), 40);
    EXPECT_EQ(std::string(text.c_str()), "abc" + std::string(37, ' '));
}

TEST(KzString, Trim) {
    // Blanks, tabs, carriage returns and line feeds are removed at one end, while the blank
    // between a and b stays. A text made up of nothing else becomes empty from either side.
    const struct {
        const char* text;
        const char* left;
        const char* right;
    } cases[] = {
        {"  \t a b \r\n", "a b \r\n", "  \t a b"},
        {"ab", "ab", "ab"},
        {" \t\n ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Trimming changes the string itself, so each side works on its own copy.
        KzString left(c.text), right(c.text);
        left.trimLeft();
        right.trimRight();
        EXPECT_STREQ(left.c_str(), c.left);
        EXPECT_EQ(left.length(), int32_t(strlen(c.left)));
        EXPECT_STREQ(right.c_str(), c.right);
        EXPECT_EQ(right.length(), int32_t(strlen(c.right)));
    }
}

TEST(KzString, ReplaceAllContinuesAfterEachReplacement) {
    // The search resumes behind the inserted text. Otherwise replacing "a" by "aa" would keep
    // finding its own output and never finish. Matches are taken from the left without overlap, so
    // "aaa" with "aa" to "b" gives "ba".
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"aa", "a", "aa", "aaaa"},
        {"hello world", "o", "0", "hell0 w0rld"},
        {"aaa", "aa", "b", "ba"},
        {"abcabc", "b", "", "acac"},
        {"abcabc", "b", nullptr, "acac"},
        {"volume level", " ", "_", "volume_level"},
        {"xyz", "q", "r", "xyz"},
        {"abc", "", "x", "abc"},
        {"abc", nullptr, "x", "abc"},
        {"", "a", "b", ""},
        {"abc", "abc", "a longer text", "a longer text"},
    };
    for (const auto& c : cases) {
        KzString text(c.text);
        // An empty or null pattern changes nothing, while an empty or null replacement deletes the
        // matches. The 13 characters of the last case no longer fit the 12 bytes made for "abc",
        // so the buffer has to grow.
        text.replaceAll(c.pattern, c.replacement);
        EXPECT_STREQ(text.c_str(), c.result) << c.text;
        EXPECT_EQ(text.length(), int32_t(strlen(c.result)));
    }
}

TEST(KzString, Find) {
    KzString text("hello");
    EXPECT_EQ(text.find("ll"), 2);
    EXPECT_EQ(text.find("h"), 0);
    EXPECT_EQ(text.find("lo"), 3);
    EXPECT_EQ(text.find("z"), -1);
    // The pattern is longer than the text, so the comparison must stop at the text's end.
    EXPECT_EQ(text.find("hello!"), -1);
    EXPECT_EQ(text.find(nullptr), -1);
}

TEST(KzString, LeftRightMidClampOrGiveEmpty) {
    KzString text("abcdef");
    // Start plus count can overflow: 5 + INT32_MAX is beyond int32_t. The count has to be limited
    // to what is left behind the start, here 6 - 5 = 1, which gives "f".
    const struct {
        KzString result;
        const char* expected;
    } cases[] = {
        {text.left(3), "abc"},         {text.left(0), ""},
        {text.left(-1), ""},           {text.left(10), "abcdef"},
        {text.right(2), "ef"},         {text.right(10), "abcdef"},
        {text.right(-2), ""},          {text.right(0), ""},
        {text.mid(2, 3), "cde"},       {text.mid(4, 10), "ef"},
        {text.mid(6, 1), ""},          {text.mid(-1, 2), ""},
        {text.mid(0, 0), ""},          {text.mid(10, 1), ""},
        {text.mid(1, -1), ""},         {text.mid(INT32_MAX, INT32_MAX), ""},
        {text.mid(5, INT32_MAX), "f"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.result.c_str(), c.expected);
        EXPECT_EQ(c.result.length(), int32_t(strlen(c.expected)));
    }
    // The pieces are separate strings; cutting them leaves the source as it was.
    EXPECT_STREQ(text.c_str(), "abcdef");
}

TEST(KzString, UpperCaseTable) {
    // Accented letters become the plain capital, and accented capitals lose their accent too: 192
    // and 224 both give A. The mapping is not symmetric, as 245 becomes O while 213 stays, so it
    // cannot be replaced by subtracting 32.
    const struct {
        int code;
        int upper;
    } cases[] = {
        {'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'A', 'A'}, {'0', '0'}, {'`', '`'}, {'{', '{'}, {127, 127},
        {138, 138}, {140, 'O'}, {154, 154}, {156, 'O'}, {159, 159}, {191, 191}, {192, 'A'}, {198, 'A'},
        {199, 'C'}, {200, 'E'}, {203, 'E'}, {204, 'I'}, {207, 'I'}, {208, 208}, {209, 'N'}, {210, 'O'},
        {212, 'O'}, {213, 213}, {214, 'O'}, {215, 215}, {216, 216}, {217, 'U'}, {220, 'U'}, {221, 'Y'},
        {222, 'S'}, {223, 223}, {224, 'A'}, {230, 'A'}, {231, 'C'}, {232, 'E'}, {235, 'E'}, {236, 'I'},
        {239, 'I'}, {240, 240}, {241, 'N'}, {242, 'O'}, {245, 'O'}, {246, 'O'}, {247, 247}, {248, 'O'},
        {249, 'U'}, {252, 'U'}, {253, 253}, {254, 254}, {255, 'Y'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KzString::upperCaseOf(static_cast<unsigned char>(c.code)), c.upper) << "code " << c.code;

    // 26 letters and 57 accented codes change; nothing else does.
    int changed = 0;
    // Counting over all 256 codes catches an altered entry that the table above does not list.
    for (int code = 0; code < 256; ++code)
        changed += KzString::upperCaseOf(static_cast<unsigned char>(code)) != code;
    EXPECT_EQ(changed, 83);

    // Codes 233 and 224 turn into E and A, while 223 has no capital and stays. These are negative
    // where char is signed, so they have to be converted to unsigned before the lookup.
    KzString text("d\xE9j\xE0 vu \xDF");
    text.upperCase();
    EXPECT_STREQ(text.c_str(), "DEJA VU \xDF");
}

TEST(KzString, Comparisons) {
    // Results are just -1, 0 or 1. The prefix comparison covers the shorter of the two lengths, so
    // "abc" and "abcdef" match in either order, and an empty text matches anything.
    const struct {
        const char* a;
        const char* b;
        int32_t compare;
        int32_t noCase;
        int32_t prefix;
    } cases[] = {
        {"abc", "abc", 0, 0, 0},      {"a", "z", -1, -1, -1},        {"z", "a", 1, 1, 1},
        {"abc", "ABC", 1, 0, 1},      {"Hello", "hELLO", -1, 0, -1}, {"abcdef", "abc", 1, 1, 0},
        {"abc", "abcdef", -1, -1, 0}, {"", "xyz", -1, -1, 0},        {"b", "A", 1, 1, 1},
    };
    for (const auto& c : cases) {
        KzString a(c.a);
        EXPECT_EQ(a.compare(KzString(c.b)), c.compare) << c.a << " " << c.b;
        EXPECT_EQ(a.compareNoCase(c.b), c.noCase) << c.a << " " << c.b;
        EXPECT_EQ(a.comparePrefix(c.b), c.prefix) << c.a << " " << c.b;
        EXPECT_EQ(a.equals(KzString(c.b)), c.compare == 0);
    }
    KzString text("abc");
    EXPECT_EQ(text.comparePrefix(nullptr), -1);
    EXPECT_EQ(text.compareNoCase(nullptr), -1);
    Probe probe;
    // An object of another type compares as 0 but is not equal, so a result of 0 from compare() is
    // no proof of equality.
    EXPECT_EQ(text.compare(probe), 0);
    EXPECT_FALSE(text.equals(probe));
    EXPECT_TRUE(text == "abc");
    EXPECT_FALSE(text == "abd");
    // A null pointer equals the empty text here, although it ranks above "abc" in the comparisons
    // before.
    EXPECT_TRUE(KzString() == nullptr);
}

TEST(KzString, ToInteger) {
    // The prefix picks the base: 0x for hexadecimal and a leading 0 for octal, so "010" is 8.
    // Reading stops at the first character that does not belong, and values out of range stop at
    // the nearest limit.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+5", 5},
        {"0x1F", 31},
        {"010", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KzString(c.text).toInteger(), c.value) << c.text;
}

TEST(KzString, FromInteger) {
    const struct {
        // INT32_MIN has no positive counterpart in int32_t, so a conversion that negates first
        // would overflow on it.
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"}, {123, "123"}, {-45, "-45"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        KzString text("previous content");
        text.fromInteger(c.value);
        EXPECT_STREQ(text.c_str(), c.text);
        EXPECT_EQ(text.toInteger(), c.value);
    }
}

TEST(KzString, ToFloatingPointWithSuffixes) {
    // A t multiplies by a thousand and an m by a million, in either case. Other characters are
    // skipped, even ahead of the digits, and a suffix without a number still gives 0.
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"1.5m", 1.5e6},
        {"2t", 2000.0},
        {"2T", 2000.0},
        {"3M", 3e6},
        {"-0.25", -0.25},
        {"1e3", 1000.0},
        {" 4.5 V", 4.5},
        {"1,5", 15.0}, // the comma is dropped, not read as a point
        {"+7", 7.0},
        {"abc", 0.0},
        {"", 0.0},
        {std::string(255, 'x') + "5", 5.0}, // the 256th character still counts
        {std::string(256, 'x') + "5", 0.0}, // the 257th does not
        {std::string(256, 'm'), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(KzString(c.text.c_str()).toFloatingPoint(), c.value) << c.text;
}

TEST(KzString, CharAtOutsideTheTextIsZero) {
    KzString text("abc");
    // Position 3 is the terminating zero. Anything further out, or negative, must give 0 without
    // touching memory outside the buffer.
    const struct {
        int32_t position;
        char character;
    } cases[] = {{0, 'a'}, {2, 'c'}, {3, 0}, {-1, 0}, {INT32_MAX, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(text.charAt(c.position), c.character) << c.position;
}
