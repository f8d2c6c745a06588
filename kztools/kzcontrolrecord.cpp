// KzControl: the base part of a control's stream record, written and read.

#include "kztools/inc/kzcontrol.h"

#include "kztools/inc/kzresourcestore.h"

namespace {

constexpr int32_t kNameCount = 4;

// How many records whose children are being read lie one inside the other on this thread. Each
// level of nesting costs a few stack frames of constructors and factory, so the stored data must
// not choose how many.
thread_local int32_t t_recordDepth = 0;

// One record's children being read: the record lies at the depth counted while this lives.
class RecordLevel {
public:
    RecordLevel() { ++t_recordDepth; }
    ~RecordLevel() { --t_recordDepth; }
    RecordLevel(const RecordLevel&) = delete;
    RecordLevel& operator=(const RecordLevel&) = delete;
    bool childrenTooDeep() const { return t_recordDepth >= KzControl::kMaxRecordDepth; }
};

void readRect(KzByteBuffer& record, KzRect& rect) {
    record.readInt32(rect.x);
    record.readInt32(rect.y);
    record.readInt32(rect.width);
    record.readInt32(rect.height);
    rect = rect.withinCoordinateRange();
}

void readFlag(KzByteBuffer& record, uint8_t& flag) {
    bool value = flag != 0;
    record.readBool(value);
    flag = value;
}

} // namespace

KzControl::KzControl(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow) {
    int32_t typeCode = 0;
    record.readInt32(typeCode); // the factory has chosen the class by it already
    record.readInt32(m_id);
    record.readInt32(m_textId);
    m_textPending = m_textId != 0;
    // Kept for the format only; its content has no meaning.
    KzByteBuffer extension;
    record.readBlock(extension);
    readRect(record, m_rect);
    readFlag(record, m_enabled);
    readFlag(record, m_visible);
    readFlag(record, m_tabStop);
    record.readInt32(m_tabIndex);
    readFlag(record, m_nameRecord.flag);
    for (int32_t i = kNameCount - 1; i >= 0; --i)
        record.readString(m_nameRecord.names[i]);
    readChildren(record, store, ownerWindow);
}

void KzControl::readChildren(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow) {
    int32_t count = 0;
    if (!record.readInt32(count))
        return;
    KzControlFactory factory = KzResourceStore::controlFactory();
    if (!factory)
        return;
    // Children below the deepest level allowed are not read, as when the factory cannot build one.
    RecordLevel level;
    if (level.childrenTooDeep())
        return;
    // The count is not trusted: reading stops at the end of the data or at the first record the
    // factory cannot build.
    for (int32_t i = 0; i < count && !record.atEnd(); ++i) {
        KzControl* child = factory(store, record, ownerWindow);
        if (!child)
            return;
        // addChild answers with the child's id, and a stored id may well be 0: ask the child.
        addChild(child);
        if (child->parent() != this)
            delete child;
    }
}

void KzControl::writeRecord(KzByteBuffer& buffer) const {
    buffer.writeInt32(typeCode());
    buffer.writeInt32(m_id);
    buffer.writeInt32(m_textId);
    buffer.writeBlock(KzByteBuffer());
    buffer.writeInt32(m_rect.x);
    buffer.writeInt32(m_rect.y);
    buffer.writeInt32(m_rect.width);
    buffer.writeInt32(m_rect.height);
    buffer.writeBool(m_enabled);
    buffer.writeBool(m_visible);
    buffer.writeBool(m_tabStop);
    buffer.writeInt32(m_tabIndex);
    buffer.writeBool(m_nameRecord.flag);
    for (int32_t i = kNameCount - 1; i >= 0; --i)
        buffer.writeString(m_nameRecord.names[i]);
    if (!storesChildren()) {
        buffer.writeInt32(0);
        return;
    }
    buffer.writeInt32(m_children.count());
    for (int32_t i = 0; i < m_children.count(); ++i)
        child(i)->writeRecord(buffer);
}
