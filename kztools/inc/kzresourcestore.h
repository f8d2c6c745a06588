#pragma once

// KzResourceStore: the driver's own user-interface resources (palette, texts, pictures and
// stored control records), loaded from the packed text compiled into the library and able to
// write itself out again as a header, a data file and generated source files.
//
// Ownership: the store owns its decompressed data and, through its tables, every item and record.
// Items handed out (bitmapById) stay valid until the next clear or load, or longer when the
// caller retains them. Threading: one store belongs to the thread that shows the panel.

#include "kztools/inc/kzcolor.h"
#include "kztools/inc/kzlist.h"
#include "kztools/inc/kzobject.h"
#include "kztools/inc/kzsortedlist.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class KzBitmapResource;
class KzByteBuffer;
class KzControl;
class KzResourceItem;
class KzResourceStore;
class KzStringResource;
class KzString;

// Builds a control from its stream record. The controls code registers it; until then the store
// builds no controls.
using KzControlFactory = KzControl* (*)(KzResourceStore* store, KzByteBuffer& record, uintptr_t ownerWindow);

// Where the generator cuts its source files. A file takes every remaining line while no more than
// maxLinesPerFile remain, and otherwise linesPerChainedFile lines and a call into the next file.
struct KzGeneratorLimits {
    int32_t linesPerChainedFile = 5000;
    int32_t maxLinesPerFile = 10000;
};

class KzResourceStore : public KzObject {
public:
    static constexpr int32_t kTypeNumber = 30034;
    static constexpr int32_t kPaletteSize = 15;
    static constexpr int32_t kLineLength = 78;

    KzResourceStore();
    ~KzResourceStore() override;
    KzResourceStore(const KzResourceStore&) = delete;
    KzResourceStore& operator=(const KzResourceStore&) = delete;

    int32_t typeNumber() const override { return kTypeNumber; }

    void clear();
    void setDefaultPalette();
    // Decodes, decompresses and parses packed text. An owned buffer holds its text in the bytes
    // written so far (its size may include spare room); a borrowed view is text throughout.
    // Damaged data loads as far as it is whole; false only when memory runs out.
    bool load(const KzByteBuffer& packedText);

    // False, with out emptied, when no string has the id.
    bool stringById(uint32_t id, KzString& out) const;
    KzBitmapResource* bitmapById(uint32_t id) const;
    KzColor paletteColour(int32_t index) const;
    void setPaletteColour(int32_t index, KzColor colour);

    int32_t recordCount() const;
    // The control type code of record i, 0 outside the table.
    int32_t recordKind(int32_t index) const;
    // The control id of record i (what createControl takes), 0 outside the table.
    int32_t recordId(int32_t index) const;
    KzControl* createControl(int32_t id, uintptr_t ownerWindow);
    static void setControlFactory(KzControlFactory factory);
    // The registered factory, null before the controls code registers one.
    static KzControlFactory controlFactory();

    // A new item under the next free id (which then advances), named by the item name rules.
    KzStringResource* addString(const char* name);
    KzBitmapResource* addBitmap(const char* name);
    // The same under a chosen id; null when the id is taken. The next free id stays above it.
    KzStringResource* addString(const char* name, uint32_t id);
    KzBitmapResource* addBitmap(const char* name, uint32_t id);

    uint32_t nextFreeId() const { return m_nextFreeId; }
    const KzSortedList& strings() const { return m_strings; }
    const KzSortedList& bitmaps() const { return m_bitmaps; }

    // Writes baseName.h, baseName.xrc and the source files baseName.cpp, baseName_1.cpp, ...
    // records are the stream records of the top-level controls, in order. The names of the
    // source files written are appended to sourceFiles when given. False when a file cannot be
    // written.
    bool generate(const std::string& baseName, std::span<const KzByteBuffer> records,
                  const KzGeneratorLimits& limits = {},
                  std::vector<std::string>* sourceFiles = nullptr) const;

    // The decompressed layout that load parses and generate packs.
    void writeData(KzByteBuffer& data, std::span<const KzByteBuffer> records) const;

private:
    bool parse(KzByteBuffer& data);
    void readRecords(KzByteBuffer& data);
    void readTable(KzByteBuffer& data, KzSortedList& table, const KzResourceItem& prototype);
    bool addItem(KzSortedList& table, KzResourceItem* item, const char* name, uint32_t id);
    void noteUsedId(uint32_t id);

    uint32_t m_nextFreeId = 1;
    std::vector<uint8_t> m_data;
    KzList m_records;
    KzColor m_palette[kPaletteSize];
    KzSortedList m_strings;
    KzSortedList m_bitmaps;
};
