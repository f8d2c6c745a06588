/*
 * Gives resource items their order, their normalized names and their stored form, with the id as
 * the sole key for comparison.
 */
#include "kztools/inc/kzresourceitem.h"

#include "kztools/inc/kzbytebuffer.h"

#include <cstring>

int32_t KzResourceItem::compare(const KzObject& other) const {
    auto* item = dynamic_cast<const KzResourceItem*>(&other);
    // An object of another type ranks as equal here, although equals returns false for it.
    if (!item)
        return 0;
    if (m_id == item->m_id)
        return 0;
    return m_id < item->m_id ? -1 : 1;
}

bool KzResourceItem::equals(const KzObject& other) const {
    auto* item = dynamic_cast<const KzResourceItem*>(&other);
    return item && item->m_id == m_id;
}

// With a prefix "X_", " my text " becomes "X_MY_TEXT". A blank name falls back to the id, so the
// id must be set first.
void KzResourceItem::setName(const char* name) {
    KzString symbol(name);
    symbol.trimLeft();
    symbol.trimRight();
    symbol.replaceAll(" ", "_");
    if (symbol.isEmpty())
        symbol.format("%u", m_id);
    symbol.upperCase();
    const char* prefix = namePrefix();
    if (strncmp(symbol.c_str(), prefix, strlen(prefix)) != 0) {
        KzString prefixed(prefix);
        prefixed.append(symbol.c_str());
        symbol = std::move(prefixed);
    }
    m_name = std::move(symbol);
}

// Must read the fields in the order write puts them.
void KzResourceItem::read(KzByteBuffer& buffer) {
    buffer.readString(m_name);
    buffer.readInt32(m_id);
    readBody(buffer);
}

void KzResourceItem::write(KzByteBuffer& buffer) const {
    buffer.writeString(m_name);
    buffer.writeInt32(static_cast<int32_t>(m_id));
    writeBody(buffer);
}
