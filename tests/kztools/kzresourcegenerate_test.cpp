/*
 * Runs filled stores through generate() and compares the files on disk with text packed separately
 * by the helpers in kzpacking.h. Every test works in a folder of its own, and base is the path
 * stem that generate() extends to .h, .xrc, .cpp and, for chained sources, _1.cpp and onwards.
 * writtenText() turns the write calls of a source back into packed text, so the pieces of one or
 * more sources can be joined and compared with the expected whole.
 */
#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstringresource.h"
#include "tests/kztools/kzpacking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Blank lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b". The index
// checks below rely on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class KzResourceGenerate : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running side by side do not share files.
        m_folder =
            fs::path(::testing::TempDir()) /
            ("kzgenerate_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left behind.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        base = (m_folder / "res").string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string base;

private:
    fs::path m_folder;
};

// The text lines a generated source file writes, checked against the "cBuffer.write" format.
std::string writtenText(const std::vector<std::string>& lines, std::vector<size_t>* lengths = nullptr) {
    const std::string head = "cBuffer.write(\"";
    std::string text;
    for (const auto& line : lines) {
        // rfind with position 0 tests only the start of the line, so the indented call to the next
        // file's function is passed over.
        if (line.rfind(head, 0) != 0)
            continue;
        // Quotes are not in the packed alphabet, so the first one after the head closes the
        // literal.
        size_t quote = line.find('"', head.size());
        EXPECT_NE(quote, std::string::npos) << line;
        std::string literal = line.substr(head.size(), quote - head.size());
        // The length in the call must match the literal: for "abc" the line has to end in a quote
        // followed by ,3); and nothing more.
        EXPECT_EQ(line.substr(quote), "\"," + std::to_string(literal.size()) + ");") << line;
        EXPECT_EQ(
            literal.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_"),
            std::string::npos)
            << line;
        text += literal;
        if (lengths)
            lengths->push_back(literal.size());
    }
    return text;
}

} // namespace

TEST_F(KzResourceGenerate, TinyStoreGivesTheExactHeader) {
    KzResourceStore store;
    store.addString("close", 3)->setText("Close");
    store.addString("volume level", 12)->setText("Volume");
    store.addBitmap("header", 72)->setPixels(1, 1, {1, 2, 3, 0});
    ASSERT_TRUE(store.generate(base, {}));

    // Names are put in capitals with spaces turned into underscores, so "volume level" becomes
    // IDS_VOLUME_LEVEL, and the ids are padded to end in the same column.
    EXPECT_EQ(readFile(base + ".h"), "////////////////////////////////\n"
                                     "// Kelvarinwerk Resource Header//\n"
                                     "////////////////////////////////\n"
                                     "class KzByteBuffer;\n"
                                     "extern void xgf_buildResources(KzByteBuffer &cBuffer);\n"
                                     "\n"
                                     "\n"
                                     "// String resources\n"
                                     "#define IDS_CLOSE                                        3\n"
                                     "#define IDS_VOLUME_LEVEL                                12\n"
                                     "// END of String resources\n"
                                     "\n"
                                     "\n"
                                     "// Bitmap resources\n"
                                     "#define IDB_HEADER                                      72\n"
                                     "// END of Bitmap resources\n"
                                     "\n"
                                     "////////////////////////////////\n"
                                     "// END of Resource Header     //\n"
                                     "////////////////////////////////\n");
}

TEST_F(KzResourceGenerate, DataFileAndSourceHoldThePackedText) {
    KzResourceStore store;
    store.addString("about", 2)->setText(std::string(300, 'x').append("the end").c_str());
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // The values repeat only every 251 bytes, which keeps the packed text long enough for the line
    // checks below.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 31 % 251);
    store.addBitmap("pic", 5)->setPixels(16, 16, pixels);
    std::vector<std::string> sources;
    ASSERT_TRUE(store.generate(base, {}, {}, &sources));
    ASSERT_EQ(sources, std::vector<std::string>{base + ".cpp"});

    KzByteBuffer data;
    // The expected text is packed here from the same store, not taken from the generated files.
    store.writeData(data, {});
    std::string text = packText(data);
    ASSERT_GT(text.size(), 3u * KzResourceStore::kLineLength);
    EXPECT_EQ(readFile(base + ".xrc"), text);

    auto lines = linesOf(readFile(base + ".cpp"));
    std::vector<size_t> lengths;
    EXPECT_EQ(writtenText(lines, &lengths), text);
    // Every line but the last must be full; 200 characters would give 78, 78 and 44. Writing i + 1
    // < size() avoids the unsigned wrap of size() - 1 on an empty list.
    for (size_t i = 0; i + 1 < lengths.size(); ++i)
        EXPECT_EQ(lengths[i], 78u) << i;
    EXPECT_GE(lengths.back(), 1u);
    EXPECT_LE(lengths.back(), 78u);

    size_t writes = lengths.size();
    // Five lines stand before the writes and four after them, which fixes the indices used below.
    ASSERT_EQ(lines.size(), writes + 9);
    EXPECT_EQ(lines[0], "////////////////////////////////");
    EXPECT_EQ(lines[1], "// Kelvarinwerk Resource File 0");
    EXPECT_EQ(lines[2], "////////////////////////////////");
    EXPECT_EQ(lines[3], "#include <kztools/inc/kzbytebuffer.h>");
    EXPECT_EQ(lines[4], "void xgf_buildResources(KzByteBuffer &cBuffer){");
    EXPECT_EQ(lines[5 + writes], "}");
    EXPECT_EQ(lines[6 + writes], "////////////////////////////////");
    EXPECT_EQ(lines[7 + writes], "// END of Resource File       //");
    EXPECT_EQ(lines[8 + writes], "////////////////////////////////");

    // What the source writes is what the store loads.
    KzResourceStore back;
    ASSERT_TRUE(back.load(packedTextOf(text)));
    KzString about;
    EXPECT_TRUE(back.stringById(2, about));
    EXPECT_EQ(about.right(7), "the end");
    ASSERT_NE(back.bitmapById(5), nullptr);
    // The highest id in use is 5, so the loaded store continues at 6.
    EXPECT_EQ(back.nextFreeId(), 6u);
}

// With limits of 2 and 4 lines: 11 lines give files of 2, 2, 2 and then the last 5 would be
// more than 4, so 2 more, and the final 3 in a last file.
TEST_F(KzResourceGenerate, LongTextIsChainedAcrossFiles) {
    KzResourceStore store;
    std::vector<uint8_t> pixels(64 * 64 * 4);
    uint32_t state = 1;
    for (auto& byte : pixels) {
        // A fixed seed gives the same noise on every run, and noise hardly compresses, so the text
        // needs many lines. The top byte is taken because the low bits of such a generator repeat
        // quickly.
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 24);
    }
    store.addBitmap("noise", 1)->setPixels(64, 64, pixels);
    KzByteBuffer data;
    store.writeData(data, {});
    std::string text = packText(data);
    // Rounds up: 79 characters give (79 + 77) / 78 = 2 lines.
    size_t lineCount = (text.size() + 77) / 78;
    ASSERT_GT(lineCount, 4u);

    KzGeneratorLimits limits{.linesPerChainedFile = 2, .maxLinesPerFile = 4};
    std::vector<std::string> sources;
    ASSERT_TRUE(store.generate(base, {}, limits, &sources));
    size_t expectedFiles = 1;
    // Each pass stands for a chained file taking two lines while more than four are left. For 11
    // lines, left goes 11, 9, 7, 5 and stops at 3: four chained files plus the last, five in all.
    for (size_t left = lineCount; left > 4; left -= 2)
        ++expectedFiles;
    ASSERT_EQ(sources.size(), expectedFiles);

    std::string joined;
    for (size_t k = 0; k < sources.size(); ++k) {
        std::string expectedName = k == 0 ? base + ".cpp" : base + "_" + std::to_string(k) + ".cpp";
        ASSERT_EQ(sources[k], expectedName);
        auto lines = linesOf(readFile(sources[k]));
        bool chained = k + 1 < sources.size();
        std::vector<size_t> lengths;
        joined += writtenText(lines, &lengths);
        EXPECT_EQ(lines[1], "// Kelvarinwerk Resource File " + std::to_string(k));
        if (chained) {
            EXPECT_EQ(lengths.size(), 2u);
            EXPECT_EQ(lines[4],
                      "extern void xgf_buildResources_" + std::to_string(k + 1) + "(KzByteBuffer &cBuffer);");
            EXPECT_EQ(lines[5], "");
            // The fifth line from the end comes just before the closing brace and the three footer
            // lines. The call has to follow the file's own writes, or the pieces would reach the
            // buffer in the wrong order.
            EXPECT_EQ(lines[lines.size() - 5],
                      "   xgf_buildResources_" + std::to_string(k + 1) + "(cBuffer);");
        } else {
            EXPECT_LE(lengths.size(), 4u);
            // The function head is at index 4, so the last write is at 4 + n. Finding the same
            // line fifth from the end shows that no call stands between the writes and the brace.
            EXPECT_EQ(lines[lines.size() - 5], lines[4 + lengths.size()]);
        }
        std::string head = k == 0
                               ? "void xgf_buildResources(KzByteBuffer &cBuffer){"
                               : "void xgf_buildResources_" + std::to_string(k) + "(KzByteBuffer &cBuffer){";
        // The extern declaration and the blank line after it move the head of a chained file down
        // by two.
        EXPECT_EQ(lines[chained ? 6 : 4], head);
    }
    EXPECT_EQ(joined, text);
}

TEST_F(KzResourceGenerate, UnwritableFilesGiveFalse) {
    KzResourceStore store;
    store.addString("a")->setText("a");
    // generate() does not create missing folders.
    EXPECT_FALSE(store.generate(base + "/missing/folder/res", {}));
    // The source file cannot be created where a folder of its name stands.
    fs::create_directories(base + ".cpp");
    // The header and data file can still be created here, so the false comes from the source file
    // alone.
    EXPECT_FALSE(store.generate(base, {}));
}
