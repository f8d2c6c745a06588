// Loading the store from packed text: text-64, then LZW, then the decompressed layout of palette,
// control records, string table and bitmap table. Every count and size in the data is checked
// against what remains; damaged data loads as far as it is whole.

#include "kztools/inc/kzresourcestore.h"

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzlzwcodec.h"
#include "kztools/inc/kzresourcerecord.h"
#include "kztools/inc/kzstringresource.h"
#include "kztools/inc/kztext64.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string_view>

namespace {

// Control type codes that carry an id after the type code.
constexpr int32_t kFirstControlKind = 1;
constexpr int32_t kLastControlKind = 12;
// A record shorter than its type code and id holds no control.
constexpr uint32_t kRecordHeadSize = 8;

std::string_view textOf(const KzByteBuffer& buffer) {
    int length = buffer.isBorrowed() ? buffer.size() : buffer.writePosition();
    if (!buffer.data() || length <= 0)
        return {};
    return {reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(length)};
}

// Moves the reader to an absolute position, or to the end when the position lies beyond it.
void seekTo(KzByteBuffer& data, int64_t position) {
    data.rewind();
    data.skip(static_cast<int>(std::min<int64_t>(position, INT32_MAX)));
}

} // namespace

bool KzResourceStore::load(const KzByteBuffer& packedText) {
    clear();
    setDefaultPalette();
    try {
        std::vector<uint8_t> packed = kztext64::decode(textOf(packedText));
        auto codec = std::make_unique<KzLzwCodec>();
        m_data = codec->decompress(packed);
    } catch (const std::bad_alloc&) {
        clear();
        return false;
    }
    KzByteBuffer data(m_data.data(), static_cast<int>(m_data.size()));
    return parse(data);
}

bool KzResourceStore::parse(KzByteBuffer& data) {
    for (auto& colour : m_palette) {
        data.readByte(colour.red);
        data.readByte(colour.green);
        data.readByte(colour.blue);
    }
    readRecords(data);
    readTable(data, m_strings, KzStringResource());
    readTable(data, m_bitmaps, KzBitmapResource());
    return true;
}

void KzResourceStore::readRecords(KzByteBuffer& data) {
    uint32_t count = 0;
    data.readInt32(count);
    for (uint32_t i = 0; i < count && !data.atEnd(); ++i) {
        uint32_t size = 0;
        data.readInt32(size);
        int32_t offset = data.readPosition();
        if (size > kRecordHeadSize) {
            int32_t kind = 0;
            int32_t id = 0;
            data.readInt32(kind);
            if (kind >= kFirstControlKind && kind <= kLastControlKind)
                data.readInt32(id);
            auto* record = new KzResourceRecord(offset, id, kind);
            if (!m_records.add(record))
                delete record;
        }
        seekTo(data, int64_t(offset) + size);
    }
}

void KzResourceStore::readTable(KzByteBuffer& data, KzSortedList& table, const KzResourceItem& prototype) {
    KzByteBuffer outer;
    data.readBlock(outer);
    while (!outer.atEnd()) {
        KzByteBuffer inner;
        outer.readBlock(inner);
        if (inner.writePosition() == 0)
            continue;
        KzResourceItem* item = prototype.clone();
        item->read(inner);
        if (!table.appendUnsorted(item))
            delete item;
    }
    table.sort();
    if (table.count() > 0)
        noteUsedId(static_cast<KzResourceItem*>(table.at(table.count() - 1))->id());
}
