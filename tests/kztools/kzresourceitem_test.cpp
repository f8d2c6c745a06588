#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzstringresource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NameCase {
    const char* given;
    uint32_t id;
    const char* expected;
};

} // namespace

TEST(KzResourceItem, NamesFollowTheSymbolRules) {
    const NameCase cases[] = {
        {"volume level", 5, "IDS_VOLUME_LEVEL"},
        {"  close  ", 3, "IDS_CLOSE"},
        {"", 42, "IDS_42"},
        {"   ", 7, "IDS_7"},
        {"IDS_ready", 1, "IDS_READY"},
        {"ids_ready", 1, "IDS_READY"}, // upper-cased before the prefix test
        {"id", 1, "IDS_ID"},           // shorter than the prefix
        {"a  b", 1, "IDS_A__B"},       // every blank becomes one underscore
        {"caf\xe9", 1, "IDS_CAFE"},    // the toolkit's table folds accents
    };
    for (const auto& c : cases) {
        KzStringResource item;
        item.setId(c.id);
        item.setName(c.given);
        EXPECT_STREQ(item.name().c_str(), c.expected) << "given \"" << c.given << "\"";
    }
    KzBitmapResource bitmap;
    bitmap.setId(9);
    bitmap.setName("header");
    EXPECT_STREQ(bitmap.name().c_str(), "IDB_HEADER");
}

TEST(KzResourceItem, CompareOrdersById) {
    KzStringResource a;
    KzBitmapResource b;
    a.setId(3);
    b.setId(10);
    EXPECT_LT(a.compare(b), 0);
    EXPECT_GT(b.compare(a), 0);
    b.setId(3);
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_EQ(a.compare(KzString("x")), 0);
}

TEST(KzResourceItem, StreamFormRoundTrips) {
    KzStringResource text;
    text.setId(17);
    text.setName("greeting");
    text.setText("Hello\rWorld");
    KzBitmapResource picture;
    picture.setId(72);
    picture.setName("header");
    std::vector<uint8_t> pixels(2 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(picture.setPixels(2, 3, pixels));

    KzByteBuffer buffer;
    text.write(buffer);
    picture.write(buffer);
    KzStringResource textBack;
    KzBitmapResource pictureBack;
    textBack.read(buffer);
    pictureBack.read(buffer);

    EXPECT_EQ(textBack.id(), 17u);
    EXPECT_STREQ(textBack.name().c_str(), "IDS_GREETING");
    EXPECT_STREQ(textBack.text().c_str(), "Hello\rWorld");
    EXPECT_EQ(pictureBack.id(), 72u);
    EXPECT_STREQ(pictureBack.name().c_str(), "IDB_HEADER");
    EXPECT_EQ(pictureBack.width(), 2);
    EXPECT_EQ(pictureBack.height(), 3);
    EXPECT_EQ(std::vector<uint8_t>(pictureBack.pixels().begin(), pictureBack.pixels().end()), pixels);
    EXPECT_TRUE(buffer.atEnd());
}

TEST(KzBitmapResource, RefusesPixelsThatDoNotMatchTheSize) {
    KzBitmapResource picture;
    EXPECT_FALSE(picture.setPixels(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(picture.setPixels(-1, 2, {}));
    EXPECT_TRUE(picture.setPixels(0, 0, {}));
}

// Dimensions come from data; a picture whose pixels are not all there is dropped whole.
TEST(KzBitmapResource, BodyLargerThanTheDataReadsAsEmpty) {
    struct Case {
        int32_t width, height, pixelBytesPresent;
    };
    const Case cases[] = {
        {2, 2, 15},             // one byte short
        {-2, 2, 16},            // negative width
        {0x10000, 0x10000, 64}, // product beyond any buffer
        {0x7FFFFFFF, 0x7FFFFFFF, 0},
    };
    for (const auto& c : cases) {
        KzByteBuffer body;
        body.writeInt32(c.width);
        body.writeInt32(c.height);
        std::vector<uint8_t> bytes(size_t(c.pixelBytesPresent), 0xAB);
        body.write(bytes.data(), c.pixelBytesPresent);
        KzByteBuffer view(body.data(), body.writePosition());
        KzBitmapResource picture;
        picture.readBody(view);
        EXPECT_EQ(picture.width(), 0) << c.width << "x" << c.height;
        EXPECT_EQ(picture.height(), 0);
        EXPECT_TRUE(picture.pixels().empty());
        EXPECT_TRUE(view.atEnd());
    }
}
