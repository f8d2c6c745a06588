#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kzstring.h"
#include "kztools/inc/kzstringresource.h"
#include "tests/kztools/kzpacking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A store with a changed palette, a few strings and two pictures.
void fill(KzResourceStore& store) {
    for (int i = 0; i < KzResourceStore::kPaletteSize; ++i)
        store.setPaletteColour(i, KzColor(uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)));
    store.addString("close", 3)->setText("Close");
    store.addString("about text", 2)->setText("The \"Kelvarinwerk\" - ASIO Driver\rline two");
    store.addString("empty", 40)->setText("");
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i + 1);
    store.addBitmap("header", 72)->setPixels(3, 2, pixels);
    store.addBitmap("nothing", 73)->setPixels(0, 0, {});
}

KzByteBuffer packStore(const KzResourceStore& store, std::span<const KzByteBuffer> records = {}) {
    KzByteBuffer data;
    store.writeData(data, records);
    return pack(data);
}

KzString textOf(const KzResourceStore& store, uint32_t id) {
    KzString text("stale");
    store.stringById(id, text);
    return text;
}

// Records what the control factory was given.
struct FactoryCall {
    KzResourceStore* store = nullptr;
    std::vector<uint8_t> record;
    uintptr_t owner = 0;
};
FactoryCall g_call;

KzControl* recordingFactory(KzResourceStore* store, KzByteBuffer& record, uintptr_t owner) {
    g_call.store = store;
    g_call.record.assign(record.data(), record.data() + record.remaining());
    g_call.owner = owner;
    return reinterpret_cast<KzControl*>(&g_call);
}

// A control record: type code, id, then a payload of its own.
KzByteBuffer controlRecord(int32_t kind, int32_t id, uint8_t payload) {
    KzByteBuffer record;
    record.writeInt32(kind);
    record.writeInt32(id);
    record.writeByte(payload);
    return record;
}

} // namespace

TEST(KzResourceStore, StartsEmptyWithTheStartPalette) {
    KzResourceStore store;
    EXPECT_EQ(store.nextFreeId(), 1u);
    EXPECT_EQ(store.strings().count(), 0);
    EXPECT_EQ(store.recordCount(), 0);
    EXPECT_EQ(store.paletteColour(0), KzColor(192, 192, 192));
    EXPECT_EQ(store.paletteColour(5), KzColor(0, 0, 128));
    EXPECT_EQ(store.paletteColour(9), KzColor(64, 64, 192));
    EXPECT_EQ(store.paletteColour(14), KzColor(255, 255, 255));
}

TEST(KzResourceStore, PaletteIndexOutsideTheTableGivesEntryZero) {
    KzResourceStore store;
    store.setPaletteColour(0, KzColor(1, 2, 3));
    for (int32_t index : {-1, 15, 1000, INT32_MIN})
        EXPECT_EQ(store.paletteColour(index), KzColor(1, 2, 3)) << index;
}

TEST(KzResourceStore, AddHandsOutTheNextFreeId) {
    KzResourceStore store;
    EXPECT_EQ(store.addString("one")->id(), 1u);
    EXPECT_EQ(store.addBitmap("two")->id(), 2u);
    EXPECT_EQ(store.addString("chosen", 40)->id(), 40u);
    EXPECT_EQ(store.addString("after")->id(), 41u);
    EXPECT_EQ(store.addString("below", 10)->id(), 10u);
    EXPECT_EQ(store.nextFreeId(), 42u);
    EXPECT_EQ(store.addString("taken", 40), nullptr);
    EXPECT_EQ(store.strings().count(), 4);
}

TEST(KzResourceStore, LoadRoundTripsWhatWasWritten) {
    KzResourceStore source;
    fill(source);
    KzResourceStore store;
    ASSERT_TRUE(store.load(packStore(source)));

    for (int i = 0; i < KzResourceStore::kPaletteSize; ++i)
        EXPECT_EQ(store.paletteColour(i), source.paletteColour(i)) << i;
    EXPECT_EQ(textOf(store, 3), "Close");
    EXPECT_EQ(textOf(store, 2), "The \"Kelvarinwerk\" - ASIO Driver\rline two");
    KzString text("stale");
    EXPECT_TRUE(store.stringById(40, text));
    EXPECT_EQ(text, "");
    ASSERT_EQ(store.strings().count(), 3);
    auto* first = static_cast<KzStringResource*>(store.strings().at(0));
    EXPECT_EQ(first->id(), 2u); // sorted by id
    EXPECT_STREQ(first->name().c_str(), "IDS_ABOUT_TEXT");

    KzBitmapResource* header = store.bitmapById(72);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->width(), 3);
    EXPECT_EQ(header->height(), 2);
    auto* original = source.bitmapById(72);
    EXPECT_TRUE(std::equal(header->pixels().begin(), header->pixels().end(), original->pixels().begin(),
                           original->pixels().end()));
    ASSERT_NE(store.bitmapById(73), nullptr);
    EXPECT_EQ(store.bitmapById(73)->width(), 0);
    EXPECT_EQ(store.bitmapById(74), nullptr);
}

TEST(KzResourceStore, HighestLoadedIdDecidesTheNextFreeId) {
    KzByteBuffer data;
    writePalette(data, 0);
    data.writeInt32(0);
    KzByteBuffer strings;
    // Out of order on purpose: the table is sorted after reading.
    for (uint32_t id : {40u, 7u, 12u})
        strings.writeBlock(stringItem("IDS_X", id, "x"));
    data.writeBlock(strings);
    data.writeBlock(KzByteBuffer());

    KzResourceStore store;
    ASSERT_TRUE(store.load(pack(data)));
    EXPECT_EQ(store.nextFreeId(), 41u);
    ASSERT_EQ(store.strings().count(), 3);
    EXPECT_EQ(static_cast<KzStringResource*>(store.strings().at(0))->id(), 7u);
    EXPECT_EQ(static_cast<KzStringResource*>(store.strings().at(2))->id(), 40u);
    EXPECT_EQ(store.addString("next")->id(), 41u);
}

TEST(KzResourceStore, MissingStringGivesFalseAndEmptyText) {
    KzResourceStore store;
    store.addString("present", 5)->setText("here");
    KzString text("left over");
    EXPECT_FALSE(store.stringById(6, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(store.stringById(5, text));
    EXPECT_EQ(text, "here");
}

TEST(KzResourceStore, LoadReplacesEverythingThatWasThere) {
    KzResourceStore store;
    store.addString("old", 99)->setText("old");
    store.setPaletteColour(3, KzColor(9, 9, 9));
    ASSERT_TRUE(store.load(KzByteBuffer()));
    EXPECT_EQ(store.strings().count(), 0);
    EXPECT_EQ(store.nextFreeId(), 1u);
    EXPECT_EQ(store.paletteColour(3), KzColor(0, 0, 0));
}

TEST(KzResourceStore, RecordsAreFoundByIdAndHandedToTheFactory) {
    std::vector<KzByteBuffer> records;
    records.push_back(controlRecord(4, 100, 0xA1));
    records.push_back(controlRecord(7, 200, 0xB2));
    records.push_back(controlRecord(13, 300, 0xC3)); // not a control kind: no id is read
    KzByteBuffer tiny;
    tiny.writeInt32(5);
    records.push_back(std::move(tiny)); // too short to hold a control
    KzResourceStore source;
    fill(source);

    KzResourceStore store;
    ASSERT_TRUE(store.load(packStore(source, records)));
    ASSERT_EQ(store.recordCount(), 3);
    EXPECT_EQ(store.recordKind(0), 4);
    EXPECT_EQ(store.recordKind(1), 7);
    EXPECT_EQ(store.recordKind(2), 13);
    EXPECT_EQ(store.recordKind(3), 0);
    EXPECT_EQ(store.recordKind(-1), 0);
    EXPECT_EQ(store.recordId(1), 200);
    EXPECT_EQ(store.recordId(2), 0);
    EXPECT_EQ(store.recordId(3), 0);
    EXPECT_EQ(textOf(store, 3), "Close"); // the tables after the records are still found

    KzResourceStore::setControlFactory(nullptr);
    EXPECT_EQ(store.createControl(200, 1), nullptr);
    KzResourceStore::setControlFactory(recordingFactory);
    EXPECT_EQ(store.createControl(555, 1), nullptr);
    EXPECT_EQ(store.createControl(200, 0x1234), reinterpret_cast<KzControl*>(&g_call));
    EXPECT_EQ(g_call.store, &store);
    EXPECT_EQ(g_call.owner, 0x1234u);
    // The view starts at the record's type code and runs to the end of the data.
    ASSERT_GE(g_call.record.size(), 9u);
    KzByteBuffer view(g_call.record.data(), 9);
    int32_t kind = 0, id = 0;
    uint8_t payload = 0;
    view.readInt32(kind);
    view.readInt32(id);
    view.readByte(payload);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(id, 200);
    EXPECT_EQ(payload, 0xB2);
    KzResourceStore::setControlFactory(nullptr);
}
