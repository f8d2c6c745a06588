// Damaged packed resources load as far as they are whole and never read outside the data
// (AddressSanitizer watches every case here).

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstring.h"
#include "kztools/inc/kzstringresource.h"
#include "tests/kztools/kzpacking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An outer block's contents: one inner block holding the item.
KzByteBuffer tablesWith(const KzByteBuffer& item) {
    KzByteBuffer table;
    table.writeBlock(item);
    return table;
}

// Palette, no records, then the given string table bytes as they are.
KzByteBuffer layoutWithStringTable(const KzByteBuffer& stringTableBytes) {
    KzByteBuffer data;
    writePalette(data, 10);
    data.writeInt32(0);
    data.write(stringTableBytes.data(), stringTableBytes.writePosition());
    return data;
}

std::string fullText() {
    KzResourceStore store;
    store.addString("one", 1)->setText("first");
    store.addString("two", 2)->setText("second");
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x55);
    store.addBitmap("pic", 3)->setPixels(4, 4, pixels);
    KzByteBuffer data;
    store.writeData(data, {});
    return packText(data);
}

} // namespace

// Every prefix of the text loads; what is there is whole, what is cut off is missing.
TEST(KzResourceStoreDamage, TruncatedTextLoadsWhatIsWhole) {
    std::string text = fullText();
    for (size_t length = 0; length <= text.size(); ++length) {
        KzResourceStore store;
        ASSERT_TRUE(store.load(packedTextOf(text.substr(0, length)))) << length;
        KzString value;
        if (store.stringById(2, value)) {
            EXPECT_EQ(value, "second");
        }
        if (auto* bitmap = store.bitmapById(3)) {
            EXPECT_EQ(bitmap->width(), 4);
            EXPECT_EQ(bitmap->pixels().size(), 64u);
        }
        if (length == text.size()) {
            EXPECT_TRUE(store.stringById(1, value));
            EXPECT_NE(store.bitmapById(3), nullptr);
        }
    }
}

TEST(KzResourceStoreDamage, CorruptedTextNeverReadsOutside) {
    std::string text = fullText();
    for (size_t at = 0; at < text.size(); at += 3) {
        for (char replacement : {'!', '0', 'z'}) {
            std::string damaged = text;
            damaged[at] = replacement;
            KzResourceStore store;
            EXPECT_TRUE(store.load(packedTextOf(damaged)));
        }
    }
}

TEST(KzResourceStoreDamage, CodeBeyondTheNextCodeEndsDecompression) {
    // 9-bit codes: 'A' (65), then 300 while the next code is 256.
    const uint8_t packed[] = {0x20, 0xCB, 0x00};
    KzResourceStore store;
    ASSERT_TRUE(store.load(packedTextOf(kztext64::encode(packed))));
    // Only the first byte arrived: red of entry 0; the rest keeps the start palette.
    EXPECT_EQ(store.paletteColour(0), KzColor(65, 192, 192));
    EXPECT_EQ(store.paletteColour(1), KzColor(255, 255, 255));
    EXPECT_EQ(store.strings().count(), 0);
}

TEST(KzResourceStoreDamage, RecordSizePastTheDataEndsTheReading) {
    KzByteBuffer data;
    writePalette(data, 0);
    data.writeInt32(3);
    data.writeInt32(12); // a whole record
    data.writeInt32(2);
    data.writeInt32(77);
    data.writeInt32(0);
    data.writeInt32(1000); // points far past the end
    data.writeInt32(5);
    data.writeInt32(88);
    KzResourceStore store;
    ASSERT_TRUE(store.load(pack(data)));
    // The second record's head is inside the data and is noted; nothing follows it.
    ASSERT_EQ(store.recordCount(), 2);
    EXPECT_EQ(store.recordKind(0), 2);
    EXPECT_EQ(store.recordKind(1), 5);
    EXPECT_EQ(store.strings().count(), 0);
    EXPECT_EQ(store.bitmaps().count(), 0);
}

TEST(KzResourceStoreDamage, RecordCountLargerThanTheRecords) {
    KzByteBuffer data;
    writePalette(data, 0);
    data.writeInt32(-1); // four thousand million records promised
    data.writeInt32(12);
    data.writeInt32(3);
    data.writeInt32(9);
    data.writeInt32(0);
    KzResourceStore store;
    ASSERT_TRUE(store.load(pack(data)));
    EXPECT_EQ(store.recordCount(), 1);
}

TEST(KzResourceStoreDamage, CountsLargerThanWhatRemains) {
    struct Case {
        const char* what;
        KzByteBuffer table;
        int32_t strings;
    };
    std::vector<Case> cases;
    {
        KzByteBuffer table; // outer block count beyond the data: the whole table is empty
        KzByteBuffer inner = tablesWith(stringItem("IDS_A", 1, "a"));
        table.writeInt32(inner.writePosition() + 1000);
        table.write(inner.data(), inner.writePosition());
        cases.push_back({"outer block", std::move(table), 0});
    }
    {
        // second inner block claims more than the outer block holds: the first item stays
        KzByteBuffer inner = tablesWith(stringItem("IDS_A", 1, "a"));
        inner.writeInt32(5000);
        inner.writeInt32(0);
        KzByteBuffer table;
        table.writeBlock(inner);
        cases.push_back({"inner block", std::move(table), 1});
    }
    {
        // a string count past its item: the text reads as empty, the item exists
        KzByteBuffer item;
        item.writeString(std::string("IDS_B"));
        item.writeInt32(2);
        item.writeInt32(400);
        item.write("xy", 2);
        KzByteBuffer table;
        table.writeBlock(tablesWith(item));
        cases.push_back({"string", std::move(table), 1});
    }
    {
        // the table's block is cut in the middle of its count
        KzByteBuffer table;
        table.writeInt16(7);
        cases.push_back({"cut count", std::move(table), 0});
    }
    for (auto& c : cases) {
        KzResourceStore store;
        ASSERT_TRUE(store.load(pack(layoutWithStringTable(c.table)))) << c.what;
        EXPECT_EQ(store.strings().count(), c.strings) << c.what;
        EXPECT_EQ(store.paletteColour(0), KzColor(10, 11, 12)) << c.what;
        KzString text("stale");
        if (c.strings > 0 && store.stringById(2, text)) {
            EXPECT_EQ(text, "") << c.what;
        }
    }
}
