#include "kztools/inc/kzresourcestore.h"

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzresourcerecord.h"
#include "kztools/inc/kzstring.h"
#include "kztools/inc/kzstringresource.h"

#include <cstdint>

namespace {

KzControlFactory g_controlFactory = nullptr;

// The colours a store starts with, by palette role.
constexpr KzColor kStartPalette[KzResourceStore::kPaletteSize] = {
    {192, 192, 192}, // face, background of everything
    {255, 255, 255}, // light bevel edge, pressed fill, list box field
    {64, 64, 64},    // dark bevel edge, list box frame
    {0, 0, 0},       // text and marks of enabled controls
    {128, 128, 128}, // text and marks of disabled controls
    {0, 0, 128},     // dragged slider thumb, selected drop-down row
    {128, 128, 128}, // resting slider thumb, scroll bar track
    {255, 255, 255}, // text of the selected drop-down row
    {192, 192, 192}, // unused
    {64, 64, 192},   // focus rectangle
    {0, 0, 0},       // unused
    {64, 64, 64},    // slider groove, inner top-left
    {128, 128, 128}, // slider groove, outer top-left
    {192, 192, 192}, // slider groove, inner bottom-right
    {255, 255, 255}, // slider groove, outer bottom-right
};

KzResourceItem* findById(const KzSortedList& table, uint32_t id) {
    for (int32_t i = 0; i < table.count(); ++i) {
        auto* item = static_cast<KzResourceItem*>(table.at(i));
        if (item->id() == id)
            return item;
    }
    return nullptr;
}

} // namespace

KzResourceStore::KzResourceStore()
    : m_strings(KzStringResource::kTypeNumber), m_bitmaps(KzBitmapResource::kTypeNumber) {
    clear();
    setDefaultPalette();
}

KzResourceStore::~KzResourceStore() = default;

void KzResourceStore::clear() {
    m_data = {};
    m_nextFreeId = 1;
    m_records.clear();
    m_strings.clear();
    m_bitmaps.clear();
    m_strings.setSorted(true);
    m_bitmaps.setSorted(true);
}

void KzResourceStore::setDefaultPalette() {
    for (int32_t i = 0; i < kPaletteSize; ++i)
        m_palette[i] = kStartPalette[i];
}

bool KzResourceStore::stringById(uint32_t id, KzString& out) const {
    auto* item = static_cast<KzStringResource*>(findById(m_strings, id));
    if (!item) {
        out = "";
        return false;
    }
    out = item->text();
    return true;
}

KzBitmapResource* KzResourceStore::bitmapById(uint32_t id) const {
    return static_cast<KzBitmapResource*>(findById(m_bitmaps, id));
}

KzColor KzResourceStore::paletteColour(int32_t index) const {
    if (index < 0 || index >= kPaletteSize)
        index = 0;
    return m_palette[index];
}

void KzResourceStore::setPaletteColour(int32_t index, KzColor colour) {
    if (index >= 0 && index < kPaletteSize)
        m_palette[index] = colour;
}

int32_t KzResourceStore::recordCount() const {
    return m_records.count();
}

int32_t KzResourceStore::recordKind(int32_t index) const {
    auto* record = static_cast<KzResourceRecord*>(m_records.at(index));
    return record ? record->kind() : 0;
}

void KzResourceStore::setControlFactory(KzControlFactory factory) {
    g_controlFactory = factory;
}

int32_t KzResourceStore::recordId(int32_t index) const {
    auto* record = static_cast<KzResourceRecord*>(m_records.at(index));
    return record ? record->id() : 0;
}

KzControlFactory KzResourceStore::controlFactory() {
    return g_controlFactory;
}

KzControl* KzResourceStore::createControl(int32_t id, uintptr_t ownerWindow) {
    for (int32_t i = 0; i < m_records.count(); ++i) {
        auto* record = static_cast<KzResourceRecord*>(m_records.at(i));
        if (record->id() != id)
            continue;
        if (!g_controlFactory)
            return nullptr;
        // The factory reads the record and whatever follows it, never beyond the data.
        int32_t offset = record->offset();
        KzByteBuffer view(m_data.data() + offset, static_cast<int>(m_data.size()) - offset);
        return g_controlFactory(this, view, ownerWindow);
    }
    return nullptr;
}

void KzResourceStore::noteUsedId(uint32_t id) {
    // An id at the very top of the range leaves nothing above it to hand out; the store then
    // keeps handing out that id rather than wrapping round to 0.
    if (id >= m_nextFreeId)
        m_nextFreeId = id == UINT32_MAX ? id : id + 1;
}

bool KzResourceStore::addItem(KzSortedList& table, KzResourceItem* item, const char* name, uint32_t id) {
    if (findById(table, id)) {
        delete item;
        return false;
    }
    item->setId(id);
    item->setName(name);
    if (!table.add(item)) {
        delete item;
        return false;
    }
    noteUsedId(id);
    return true;
}

KzStringResource* KzResourceStore::addString(const char* name) {
    return addString(name, m_nextFreeId);
}

KzBitmapResource* KzResourceStore::addBitmap(const char* name) {
    return addBitmap(name, m_nextFreeId);
}

KzStringResource* KzResourceStore::addString(const char* name, uint32_t id) {
    auto* item = new KzStringResource;
    return addItem(m_strings, item, name, id) ? item : nullptr;
}

KzBitmapResource* KzResourceStore::addBitmap(const char* name, uint32_t id) {
    auto* item = new KzBitmapResource;
    return addItem(m_bitmaps, item, name, id) ? item : nullptr;
}
