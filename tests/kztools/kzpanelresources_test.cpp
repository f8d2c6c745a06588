// The packed resources compiled into the driver: what xgf_buildResources writes must load into
// the palette, the texts and the pictures of resources/, and cover every id the panel names.

#include "asio/resources/kzpanelres.h"
#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstring.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The build defines the macro as the folder holding palette.txt and strings.txt.
const std::string kSources = ARCUS_RESOURCE_DIR;

class KzPanelResources : public ::testing::Test {
protected:
    void SetUp() override {
        KzByteBuffer text;
        xgf_buildResources(text);
        // An empty text also loads with success, so the length is checked first. Otherwise a
        // generator that wrote nothing would only show up later.
        ASSERT_GT(text.writePosition(), 0);
        ASSERT_TRUE(store.load(text));
    }
    KzResourceStore store;
};

// Blank lines and lines whose first visible character is # are not content; a # further along
// belongs to the line.
bool isContent(const std::string& line) {
    auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] != '#';
}

// Turns backslash-r into a carriage return and backslash-n into a line feed; any other escaped
// character stands for itself. A lone backslash at the very end has nothing to escape and stays.
std::string unescape(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            result += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
            continue;
        }
        result += text[i];
    }
    return result;
}

// Reads lines of id, name and text into a map. The name is only read to get past it.
std::map<uint32_t, std::string> sourceStrings() {
    std::ifstream file(kSources + "/strings.txt");
    std::map<uint32_t, std::string> strings;
    for (std::string line; std::getline(file, line);) {
        if (!isContent(line))
            continue;
        std::istringstream fields(line);
        uint32_t id = 0;
        std::string name, rest;
        fields >> id >> name;
        std::getline(fields, rest);
        // The rest still begins with the space after the name: "3 close Close" leaves " Close" and
        // gives "Close". Every content line needs some text there, because substr throws when
        // find_first_not_of finds nothing.
        strings[id] = unescape(rest.substr(rest.find_first_not_of(' ')));
    }
    return strings;
}

} // namespace

TEST_F(KzPanelResources, PaletteMatchesTheSource) {
    std::ifstream file(kSources + "/palette.txt");
    int entries = 0;
    for (std::string line; std::getline(file, line);) {
        if (!isContent(line))
            continue;
        std::istringstream fields(line);
        // Read as int because extracting into a uint8_t would take a single character instead of a
        // number.
        int index = -1, red = 0, green = 0, blue = 0;
        ASSERT_TRUE(fields >> index >> red >> green >> blue) << line;
        EXPECT_EQ(store.paletteColour(index), KzColor(uint8_t(red), uint8_t(green), uint8_t(blue))) << line;
        ++entries;
    }
    // The loop only checks lines that exist; the count shows that the source has as many as the
    // palette has entries.
    EXPECT_EQ(entries, KzResourceStore::kPaletteSize);
}

TEST_F(KzPanelResources, EveryTextOfTheSourceIsPresent) {
    auto strings = sourceStrings();
    // A file that cannot be opened gives an empty map, and the loop below would then pass without
    // checking anything.
    ASSERT_FALSE(strings.empty());
    for (const auto& [id, text] : strings) {
        KzString loaded;
        EXPECT_TRUE(store.stringById(id, loaded)) << id;
        EXPECT_EQ(std::string(loaded.c_str()), text) << id;
    }
    // Together with the loop this rules out extra texts in the store that the source does not
    // have.
    EXPECT_EQ(store.strings().count(), int32_t(strings.size()));
}

TEST_F(KzPanelResources, EveryIdThePanelNamesHasAText) {
    const uint32_t named[] = {1,  3,  7,  8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21,
                              22, 23, 24, 26, 28, 29, 30, 31, 48, 49, 50, 51, 52, 53, 54, 55,
                              56, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, IDS_ABOUT_TEXT};
    for (uint32_t id : named) {
        KzString text;
        EXPECT_TRUE(store.stringById(id, text)) << id;
        EXPECT_FALSE(text.isEmpty()) << id;
    }
    KzString about;
    store.stringById(IDS_ABOUT_TEXT, about);
    // The 33 characters include the closing carriage return, so this also shows that the escape
    // was resolved.
    EXPECT_EQ(about.left(33), "The \"Kelvarinwerk\" - ASIO Driver\r");
}

TEST_F(KzPanelResources, BothPicturesHaveThePanelsSizes) {
    struct Expected {
        uint32_t id;
        int32_t width, height;
    };
    for (auto [id, width, height] : {Expected{IDB_HEADER, 422, 41}, Expected{IDB_ABOUT, 200, 79}}) {
        KzBitmapResource* picture = store.bitmapById(id);
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_EQ(picture->width(), width);
        EXPECT_EQ(picture->height(), height);
        // Four bytes per pixel and no padding: 422 * 41 * 4 = 69208 for the header.
        EXPECT_EQ(picture->pixels().size(), size_t(width) * size_t(height) * 4);
    }
    EXPECT_EQ(IDB_HEADER, 72);
    EXPECT_EQ(IDB_ABOUT, 73);
}
