#include "platform/devices/setupinf.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

constexpr char kSentinel = '\x5A';
constexpr std::size_t kMaxField = 4097;

class SetupInfTest : public ::testing::Test {
protected:
    // Writes the text as C:\test.inf and opens it; INVALID_HANDLE_VALUE when it does not open.
    HINF openText(const std::string& text, std::uint32_t* errorLine = nullptr) {
        std::ofstream(machine.folder() / "drive_c" / "test.inf", std::ios::binary | std::ios::trunc) << text;
        return setupOpenInfFile("C:\\TEST.INF", INF_STYLE_WIN4, errorLine);
    }
    std::string field(const InfContext& context, std::uint32_t index) {
        char buffer[kMaxField];
        std::uint32_t required = 0;
        if (!setupGetStringField(&context, index, buffer, sizeof buffer, &required))
            return "<none>";
        EXPECT_EQ(required, std::string(buffer).size() + 1);
        return buffer;
    }
    // Every line of the section as "key=field|field|...", with "[n]" after the key when the line
    // has other than one field.
    std::vector<std::string> lines(HINF inf, const char* section) {
        std::vector<std::string> out;
        InfContext context;
        if (!setupFindFirstLine(inf, section, nullptr, &context))
            return out;
        do {
            std::string line = field(context, 0) + "=";
            if (setupGetFieldCount(&context) != 1)
                line += "[" + std::to_string(setupGetFieldCount(&context)) + "]";
            for (std::uint32_t i = 1; i <= setupGetFieldCount(&context); ++i)
                line += (i > 1 ? "|" : "") + field(context, i);
            out.push_back(line);
        } while (setupFindNextLine(&context, &context));
        return out;
    }

    arcus_test::TempMachine machine;
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

const std::string kVersion = "[Version]\nSignature=\"$Windows NT$\"\nClass=MEDIA\n"
                             "ClassGUID={4d36e96c-e325-11ce-bfc1-08002be10318}\n";

TEST_F(SetupInfTest, LinesFieldsQuotesContinuationsCommentsAndStrings) {
    HINF inf = openText(kVersion + "; a comment line\n"
                                   "[models]\n"
                                   "%Desc% = Install.Section , USB\\VID_1D2A&PID_0014 ; trailing comment\n"
                                   "\"quoted = key\" = \"a, b\" , \"say \"\"hi\"\"\", ,last\n"
                                   "continued = one, \\\n"
                                   "   two\n"
                                   "NoKey, Only\n"
                                   "empty =\n"
                                   "pct = %%, %unknown%, \"%Desc%\"\n"
                                   "[MODELS]\n"
                                   "merged = yes\n"
                                   "[Strings]\n"
                                   "desc = \"ARCUS 12 USB; quoted\"\n");
    ASSERT_NE(inf, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lines(inf, "Models"), (std::vector<std::string>{
                                        "ARCUS 12 USB; quoted=[2]Install.Section|USB\\VID_1D2A&PID_0014",
                                        "quoted = key=[4]a, b|say \"hi\"||last",
                                        "continued=[2]one|two",
                                        "<none>=[2]NoKey|Only",
                                        "empty=",
                                        "pct=[3]%|%unknown%|ARCUS 12 USB; quoted",
                                        "merged=yes",
                                    }));
    EXPECT_EQ(setupGetLineCount(inf, "MODELS"), 7);
    EXPECT_EQ(setupGetLineCount(inf, "absent"), -1);
    InfContext context;
    ASSERT_TRUE(setupFindFirstLine(inf, "models", "CONTINUED", &context));
    char text[64];
    ASSERT_TRUE(setupGetLineText(&context, text, sizeof text, nullptr));
    EXPECT_STREQ(text, "one,two");
    EXPECT_FALSE(setupFindFirstLine(inf, "models", "nothing", &context));
    EXPECT_EQ(lastError(), ERROR_LINE_NOT_FOUND);
    EXPECT_FALSE(setupFindFirstLine(inf, "nothing", nullptr, &context));
    EXPECT_EQ(lastError(), ERROR_LINE_NOT_FOUND) << "a missing section has no line either";
    setupCloseInfFile(inf);
}

TEST_F(SetupInfTest, FieldsGoIntoBuffersOnlyWhenTheyFit) {
    HINF inf = openText(kVersion + "[s]\nkey = value\n");
    InfContext context;
    ASSERT_TRUE(setupFindFirstLine(inf, "s", "key", &context));
    std::uint32_t required = 0;
    EXPECT_TRUE(setupGetStringField(&context, 1, nullptr, 0, &required)) << "a size query";
    EXPECT_EQ(required, 6u);
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), kSentinel);
    // Five bytes hold the characters but not the null, so the call fails without a partial write.
    // Six are just enough, and buffer[6] shows that nothing goes past the end.
    EXPECT_FALSE(setupGetStringField(&context, 1, buffer, 5, &required));
    EXPECT_EQ(lastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](char c) { return c == kSentinel; }));
    EXPECT_TRUE(setupGetStringField(&context, 1, buffer, 6, nullptr));
    EXPECT_STREQ(buffer, "value");
    EXPECT_EQ(buffer[6], kSentinel);
    EXPECT_FALSE(setupGetStringField(&context, 2, buffer, sizeof buffer, nullptr));
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
    // The file has two sections of at most three lines, so 5 is out of range for both.
    InfContext stale{inf, 5, 0};
    EXPECT_FALSE(setupGetStringField(&stale, 1, buffer, sizeof buffer, nullptr));
    setupCloseInfFile(inf);
    // The context still carries the old handle value, so the getter has to check the handle on
    // use.
    EXPECT_FALSE(setupGetStringField(&context, 1, buffer, sizeof buffer, nullptr)) << "closed";
    EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SetupInfTest, FilesThatAreNoInfOfTheStyleDoNotOpen) {
    struct Case {
        const char* what;
        std::string text;
        std::uint32_t error;
        std::uint32_t line;
    };
    const Case cases[] = {
        {"empty", "", ERROR_WRONG_INF_STYLE, 0},
        {"no signature", "[Version]\nClass=MEDIA\n", ERROR_WRONG_INF_STYLE, 0},
        {"old style", "[Version]\nSignature=\"$Windows 3.1$\"\n", ERROR_WRONG_INF_STYLE, 0},
        {"a line before any section", "key = value\n" + kVersion, ERROR_EXPECTED_SECTION_NAME, 1},
        {"an unclosed section name", kVersion + "\n[Models\n", ERROR_BAD_SECTION_NAME_LINE, 6},
        {"a section name too long", kVersion + "[" + std::string(256, 's') + "]\n",
         ERROR_SECTION_NAME_TOO_LONG, 5},
        {"binary junk", std::string("\x7F\x45\x4C\x46\x02\x01\x01\x00\x00\x00\x00\x00", 12) + "\xFF\xFE[",
         ERROR_BAD_SECTION_NAME_LINE, 1},
        {"too many fields", kVersion + "[s]\n" + repeated(std::string(999, ',') + "\n", 1001),
         ERROR_NOT_ENOUGH_MEMORY, 5 + 1000}, // the fields of [Version] count too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint32_t line = 99;
        EXPECT_EQ(openText(c.text, &line), INVALID_HANDLE_VALUE);
        EXPECT_EQ(lastError(), c.error);
        EXPECT_EQ(line, c.line);
    }
    EXPECT_EQ(setupOpenInfFile("C:\\missing.inf", INF_STYLE_WIN4, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(setupOpenInfFile("C:\\missing\\x.inf", INF_STYLE_WIN4, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(SetupInfTest, LongFieldsAreCutAndOnlyAFileBeyondAllMeasureFails) {
    std::string y100 = repeated("y", 100);
    HINF inf = openText(kVersion + "[s]\n" + std::string(5000, 'x') + "\nk=" + repeated("%a%", 100) +
                        "\nq=\"" + std::string(600, 'q') + "\"\n[Strings]\na=" + y100 + "\n");
    ASSERT_NE(inf, INVALID_HANDLE_VALUE);
    std::vector<std::string> expected{std::string(511, 'x') + "=" + std::string(511, 'x'),
                                      "k=" + repeated(y100, 40) + std::string(96, 'y'),
                                      "q=" + std::string(511, 'q')};
    EXPECT_EQ(lines(inf, "s"), expected);
    setupCloseInfFile(inf);

    // Substituted, these fields would hold some 34 million characters.
    std::string huge = kVersion + "[s]\n" + repeated(repeated("%a%,", 999) + "%a%\n", 66) +
                       "[Strings]\na=" + std::string(511, 'z') + "\n";
    std::uint32_t line = 0;
    EXPECT_EQ(openText(huge, &line), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_GT(line, 5u);
}

TEST_F(SetupInfTest, UnicodeFilesReadAsText) {
    std::string text = kVersion + "[s]\nk=v\n";
    // Little-endian UTF-16 behind its byte order mark; the text is ASCII, so the high byte of
    // every character is zero.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    HINF inf = openText(utf16);
    ASSERT_NE(inf, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lines(inf, "s"), std::vector<std::string>{"k=v"});
    setupCloseInfFile(inf);
}

TEST_F(SetupInfTest, TheClassOfAnInfFile) {
    openText(kVersion);
    Guid guid;
    char name[16];
    std::uint32_t required = 0;
    ASSERT_TRUE(setupDiGetINFClass("C:\\test.inf", &guid, name, sizeof name, &required));
    EXPECT_EQ(guidToString(guid), "{4D36E96C-E325-11CE-BFC1-08002BE10318}");
    EXPECT_STREQ(name, "MEDIA");
    EXPECT_EQ(required, 6u);
    // The first text names a class but has no GUID; the second has a GUID that does not parse.
    for (const std::string& version :
         {std::string("[Version]\nSignature=\"$Chicago$\"\nClass=MEDIA\n"),
          std::string("[Version]\nSignature=\"$Chicago$\"\nClassGUID={nonsense}\n")}) {
        openText(version);
        EXPECT_FALSE(setupDiGetINFClass("C:\\test.inf", &guid, name, sizeof name, nullptr));
        EXPECT_EQ(lastError(), ERROR_INVALID_CLASS);
    }
}

} // namespace
