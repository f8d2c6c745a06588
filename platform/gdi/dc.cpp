/*
 * Keeps the table of device contexts and changes what is selected into them. A handle is a number
 * looked up in DcTable, which hands out shared pointers. Creation fills a DeviceContext with stock
 * objects and a surface before it enters the table; deletion takes it out first and then deselects
 * its objects. Selections go through swapSlot, which keeps the handle, the object and the object's
 * selected mark in step.
 */
#include "platform/gdi/dc_internal.h"

#include <climits>
#include <mutex>
#include <unordered_map>

namespace platform {

using gdi::DeviceContext;
using gdi::GdiObject;

namespace {

// The mutex guards the map and the id counter, not the contexts themselves. A context found here
// stays alive for its user even if the handle is deleted meanwhile.
class DcTable {
public:
    static DcTable& instance() {
        static DcTable table;
        return table;
    }

    DcHandle add(std::shared_ptr<DeviceContext> dc) {
        std::lock_guard lock(m_mutex);
        std::uintptr_t id = m_nextId;
        // Ids only count up, so a deleted handle is not handed out again for a later DC.
        m_nextId += 4;
        m_dcs.emplace(id, std::move(dc));
        return reinterpret_cast<DcHandle>(id);
    }

    std::shared_ptr<DeviceContext> find(DcHandle handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_dcs.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == m_dcs.end() ? nullptr : it->second;
    }

    // Finding and erasing happen under one lock, so when a handle is deleted twice only one caller
    // gets the context and deselects its objects.
    std::shared_ptr<DeviceContext> take(DcHandle handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_dcs.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == m_dcs.end())
            return nullptr;
        auto dc = std::move(it->second);
        m_dcs.erase(it);
        return dc;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<DeviceContext>> m_dcs;
    std::uintptr_t m_nextId = 0x20000;
};

// Puts `handle` into the slot, returning the handle it replaces (null on failure).
GdiHandle swapSlot(GdiHandle& slotHandle, std::shared_ptr<GdiObject>& slot, GdiHandle handle,
                   const std::shared_ptr<GdiObject>& object) {
    // The new object is marked before the old one is released, so a refusal leaves the slot as it
    // was.
    if (!gdi::markSelected(object))
        return nullptr;
    GdiHandle previous = slotHandle;
    if (slot)
        gdi::markDeselected(slot);
    slotHandle = handle;
    slot = object;
    return previous;
}

// Stock objects can always be selected, so a fresh DC starts with them.
void initialSelect(GdiHandle& slotHandle, std::shared_ptr<GdiObject>& slot, GdiHandle handle) {
    auto object = gdi::lookupObject(handle);
    VERIFY(object);
    swapSlot(slotHandle, slot, handle, object);
}

// The result has no surface or bitmap yet. The caller must set a surface before the DC is used,
// since deviceClip dereferences it.
std::shared_ptr<DeviceContext> newDc() {
    auto dc = std::make_shared<DeviceContext>();
    initialSelect(dc->penHandle, dc->pen, getStockObject(BLACK_PEN));
    initialSelect(dc->brushHandle, dc->brush, getStockObject(WHITE_BRUSH));
    initialSelect(dc->fontHandle, dc->font, getStockObject(SYSTEM_FONT));
    return dc;
}

void deselectAll(DeviceContext& dc) {
    for (auto* slot : {&dc.pen, &dc.brush, &dc.font, &dc.bitmap}) {
        // A DC made for a surface has an empty bitmap slot.
        if (*slot)
            gdi::markDeselected(*slot);
        slot->reset();
    }
}

} // namespace

DcHandle createCompatibleDc() {
    auto dc = newDc();
    dc->memory = true;
    initialSelect(dc->bitmapHandle, dc->bitmap, gdi::defaultBitmap());
    dc->surface = dc->bitmap->surface;
    // In effect no clip: deviceClip cuts it down to the bitmap's bounds. Halving the limits leaves
    // room to add an origin without overflow.
    dc->clip = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    return DcTable::instance().add(std::move(dc));
}

DcHandle createDcForSurface(std::shared_ptr<Surface> surface, Rect clip, Point origin) {
    if (!surface)
        return nullptr;
    auto dc = newDc();
    dc->surface = std::move(surface);
    dc->clip = clip;
    dc->origin = origin;
    return DcTable::instance().add(std::move(dc));
}

bool deleteDc(DcHandle handle) {
    auto dc = DcTable::instance().take(handle);
    if (!dc)
        return false;
    deselectAll(*dc);
    return true;
}

GdiHandle selectObject(DcHandle handle, GdiHandle objectHandle) {
    auto dc = gdi::lookupDc(handle);
    auto object = gdi::lookupObject(objectHandle);
    if (!dc || !object)
        return nullptr;
    switch (object->type) {
    case GdiObjectType::Pen:
        return swapSlot(dc->penHandle, dc->pen, objectHandle, object);
    case GdiObjectType::Brush:
        return swapSlot(dc->brushHandle, dc->brush, objectHandle, object);
    case GdiObjectType::Font:
        return swapSlot(dc->fontHandle, dc->font, objectHandle, object);
    case GdiObjectType::Bitmap: {
        // Other DCs draw into the surface they were created with, so a bitmap cannot replace it.
        if (!dc->memory)
            return nullptr;
        // Selecting the bitmap already held must not reach swapSlot, which would try to mark it
        // selected a second time before releasing it.
        if (dc->bitmapHandle == objectHandle)
            return objectHandle;
        GdiHandle previous = swapSlot(dc->bitmapHandle, dc->bitmap, objectHandle, object);
        // The surface follows the bitmap only after a successful swap; otherwise the DC goes on
        // drawing into the old one.
        if (previous)
            dc->surface = object->surface;
        return previous;
    }
    case GdiObjectType::None:
        break;
    }
    return nullptr;
}

GdiHandle currentObject(DcHandle handle, GdiObjectType type) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case GdiObjectType::Pen:
        return dc->penHandle;
    case GdiObjectType::Brush:
        return dc->brushHandle;
    case GdiObjectType::Font:
        return dc->fontHandle;
    case GdiObjectType::Bitmap:
        return dc->bitmapHandle;
    case GdiObjectType::None:
        break;
    }
    return nullptr;
}

ColorRef setTextColor(DcHandle handle, ColorRef color) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return CLR_INVALID;
    // Only the low 24 bits are kept: 0x02112233 is stored as 0x112233.
    return std::exchange(dc->textColor, color & 0xFFFFFF);
}

ColorRef setBkColor(DcHandle handle, ColorRef color) {
    auto dc = gdi::lookupDc(handle);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->bkColor, color & 0xFFFFFF);
}

int setBkMode(DcHandle handle, int mode) {
    auto dc = gdi::lookupDc(handle);
    // Both valid modes are nonzero, so 0 is free to signal failure.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}

int setPolyFillMode(DcHandle handle, int mode) {
    auto dc = gdi::lookupDc(handle);
    if (!dc || (mode != ALTERNATE && mode != WINDING))
        return 0;
    return std::exchange(dc->polyFillMode, mode);
}

// The caller shares ownership, so the surface outlives the DC if need be.
std::shared_ptr<Surface> dcSurface(DcHandle handle) {
    auto dc = gdi::lookupDc(handle);
    return dc ? dc->surface : nullptr;
}

namespace gdi {

std::shared_ptr<DeviceContext> lookupDc(DcHandle dc) {
    return DcTable::instance().find(dc);
}

// Worked out afresh on each call, so a resized surface is respected. Clip {0, 0, 100, 50} with
// origin (10, 20) becomes {10, 20, 110, 70}; on a 64 x 64 surface that leaves {10, 20, 64, 64}.
Rect DeviceContext::deviceClip() const {
    return intersectRect(offsetRect(clip, origin.x, origin.y), surface->bounds());
}

} // namespace gdi

} // namespace platform
