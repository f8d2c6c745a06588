/*
 * Keeps pens, brushes, fonts and bitmaps in one process-wide table and hands callers numeric
 * handles to them. A create function builds an object, fills it in and adds it to the table; later
 * calls turn the handle back into a shared pointer. The selection counts that device contexts
 * change sit under the same lock as deletion, so a delete and a selection cannot interleave. Stock
 * objects live in the same table, marked so that deletion refuses them.
 */
#include "platform/gdi/object_table.h"

#include <cstring>
#include <unordered_map>

namespace platform {

using gdi::GdiObject;

namespace {

// One mutex guards the map, the next handle value and the selection counts. It is not held once a
// method returns, so work on a found object, such as reading pixels, runs outside it.
class HandleTable {
public:
    static HandleTable& instance() {
        static HandleTable table;
        return table;
    }

    GdiHandle add(std::shared_ptr<GdiObject> object) {
        std::lock_guard lock(m_mutex);
        std::uintptr_t id = m_nextId;
        // Handles are never reused, so a stale handle stays unknown instead of naming a new object.
        m_nextId += 4;
        m_objects.emplace(id, std::move(object));
        return reinterpret_cast<GdiHandle>(id);
    }

    // Returns a shared pointer, not a reference into the map, so the object outlives a concurrent
    // remove. A null or unknown handle gives null.
    std::shared_ptr<GdiObject> find(GdiHandle handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == m_objects.end() ? nullptr : it->second;
    }

    // The checks and the erase share one lock, so no selection can be counted between them.
    // Erasing drops only the table's reference; a surface or object someone still holds lives on.
    bool remove(GdiHandle handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == m_objects.end() || it->second->stock || it->second->selections > 0)
            return false;
        m_objects.erase(it);
        return true;
    }

    bool select(const std::shared_ptr<GdiObject>& object) {
        std::lock_guard lock(m_mutex);
        // Only non-stock bitmaps are exclusive. Pens, brushes and fonts may be selected many
        // times, and their count merely blocks deletion until it is back to zero.
        if (object->type == GdiObjectType::Bitmap && !object->stock && object->selections > 0)
            return false;
        ++object->selections;
        return true;
    }

    void deselect(const std::shared_ptr<GdiObject>& object) {
        std::lock_guard lock(m_mutex);
        // The guard keeps an unmatched deselect from driving the count negative, which would let a
        // later selection go unnoticed by remove.
        if (object->selections > 0)
            --object->selections;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> m_objects;
    // Starts above zero, so no handle equals null. The first object gets 0x10000, the second
    // 0x10004.
    std::uintptr_t m_nextId = 0x10000;
};

std::shared_ptr<GdiObject> makeObject(GdiObjectType type) {
    auto object = std::make_shared<GdiObject>();
    object->type = type;
    return object;
}

// The flag is set before the object enters the table, so no other thread can find it while it
// still looks deletable.
GdiHandle makeStock(std::shared_ptr<GdiObject> object) {
    object->stock = true;
    return HandleTable::instance().add(std::move(object));
}

GdiHandle stockColored(GdiObjectType type, ColorRef color, bool isNull = false) {
    auto object = makeObject(type);
    object->color = color;
    object->isNull = isNull;
    return makeStock(std::move(object));
}

GdiHandle stockFont(const FontSpec& spec) {
    auto object = makeObject(GdiObjectType::Font);
    object->font = spec;
    return makeStock(std::move(object));
}

struct StockTable {
    // Indexed directly by the stock number, so the size must exceed the highest one,
    // DEFAULT_GUI_FONT at 17. Numbers without an entry below, such as 9 to 12, stay null.
    GdiHandle handles[18] = {};
    StockTable() {
        handles[WHITE_BRUSH] = stockColored(GdiObjectType::Brush, rgb(255, 255, 255));
        handles[LTGRAY_BRUSH] = stockColored(GdiObjectType::Brush, rgb(192, 192, 192));
        handles[GRAY_BRUSH] = stockColored(GdiObjectType::Brush, rgb(128, 128, 128));
        handles[DKGRAY_BRUSH] = stockColored(GdiObjectType::Brush, rgb(64, 64, 64));
        handles[BLACK_BRUSH] = stockColored(GdiObjectType::Brush, rgb(0, 0, 0));
        handles[NULL_BRUSH] = stockColored(GdiObjectType::Brush, 0, true);
        handles[WHITE_PEN] = stockColored(GdiObjectType::Pen, rgb(255, 255, 255));
        handles[BLACK_PEN] = stockColored(GdiObjectType::Pen, rgb(0, 0, 0));
        handles[NULL_PEN] = stockColored(GdiObjectType::Pen, 0, true);
        handles[SYSTEM_FONT] = stockFont({.face = "System", .height = 16, .weight = FW_BOLD});
        handles[DEFAULT_GUI_FONT] = stockFont({.face = "MS Sans Serif", .height = -11, .weight = FW_NORMAL});
    }
};

} // namespace

GdiHandle createPen(ColorRef color) {
    auto object = makeObject(GdiObjectType::Pen);
    // Keeps the three colour bytes and drops the top one: 0x02FF0000 is stored as 0xFF0000.
    object->color = color & 0xFFFFFF;
    return HandleTable::instance().add(std::move(object));
}

GdiHandle createSolidBrush(ColorRef color) {
    auto object = makeObject(GdiObjectType::Brush);
    object->color = color & 0xFFFFFF;
    return HandleTable::instance().add(std::move(object));
}

GdiHandle createFont(const FontSpec& spec) {
    auto object = makeObject(GdiObjectType::Font);
    object->font = spec;
    return HandleTable::instance().add(std::move(object));
}

GdiHandle createBitmap(int width, int height) {
    return createBitmap(width, height, 32);
}

// Both depths get the same 32-bit surface; a one-bit bitmap differs only in its flag, which the
// drawing code has to honour. A surface that cannot be created yields null and adds nothing to the
// table.
GdiHandle createBitmap(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 32 && bitsPerPixel != 1)
        return nullptr;
    auto surface = Surface::create(width, height);
    if (surface.isError())
        return nullptr;
    auto object = makeObject(GdiObjectType::Bitmap);
    object->surface = surface.releaseValue();
    object->monochrome = bitsPerPixel == 1;
    return HandleTable::instance().add(std::move(object));
}

GdiHandle getStockObject(int which) {
    // Built once, on the first call, even with several threads arriving together. Later calls
    // therefore return the same handle for the same number.
    static StockTable table;
    if (which < 0 || which >= int(std::size(table.handles)))
        return nullptr;
    return table.handles[which];
}

GdiObjectType objectType(GdiHandle object) {
    auto found = HandleTable::instance().find(object);
    return found ? found->type : GdiObjectType::None;
}

bool deleteObject(GdiHandle object) {
    return HandleTable::instance().remove(object);
}

bool getObject(GdiHandle bitmap, BitmapInfo& out) {
    auto found = HandleTable::instance().find(bitmap);
    if (!found || found->type != GdiObjectType::Bitmap)
        return false;
    // Reached only for bitmaps, so the surface is there to read; on failure the caller's record is
    // left untouched.
    out = {found->surface->width(), found->surface->height(), found->monochrome ? 1 : 32};
    return true;
}

std::shared_ptr<Surface> bitmapSurface(GdiHandle bitmap) {
    auto found = HandleTable::instance().find(bitmap);
    if (!found || found->type != GdiObjectType::Bitmap)
        return nullptr;
    return found->surface;
}

int getDIBits(GdiHandle bitmap, int startScan, int scanCount, std::span<std::uint8_t> bits) {
    auto surface = bitmapSurface(bitmap);
    if (!surface || startScan < 0 || scanCount <= 0)
        return 0;
    int width = surface->width();
    int height = surface->height();
    // Clamps the request to the rows that exist. With height 10, startScan 8 and scanCount 5, two
    // lines remain: surface row 1 is copied first, then row 0. A start at or past the height
    // leaves none and returns 0.
    int lines = std::min(scanCount, height - startScan);
    // The size is computed in size_t so that large bitmaps do not overflow int. The buffer need
    // only hold the clamped lines, not the full scanCount.
    if (lines <= 0 || bits.size() < size_t(lines) * size_t(width) * 4)
        return 0;
    surface->beginPixelAccess();
    for (int i = 0; i < lines; ++i) {
        // Scan line 0 is the bottom row.
        const std::uint32_t* src = surface->row(height - 1 - (startScan + i));
        std::uint8_t* dst = bits.data() + size_t(i) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = src[x];
            // Surface words are 0xFFRRGGBB, so the low byte is blue; 0xFF112233 is written as 33
            // 22 11 00.
            dst[4 * x + 0] = p & 0xFF;
            dst[4 * x + 1] = (p >> 8) & 0xFF;
            dst[4 * x + 2] = (p >> 16) & 0xFF;
            dst[4 * x + 3] = 0;
        }
    }
    return lines;
}

namespace gdi {

std::shared_ptr<GdiObject> lookupObject(GdiHandle handle) {
    return HandleTable::instance().find(handle);
}
bool markSelected(const std::shared_ptr<GdiObject>& object) {
    return HandleTable::instance().select(object);
}
void markDeselected(const std::shared_ptr<GdiObject>& object) {
    HandleTable::instance().deselect(object);
}

GdiHandle defaultBitmap() {
    // Made on first use and kept. The stock mark exempts it from the one-DC rule in select.
    static GdiHandle handle = [] {
        auto object = makeObject(GdiObjectType::Bitmap);
        object->surface = Surface::create(1, 1).releaseValue();
        return makeStock(std::move(object));
    }();
    return handle;
}

} // namespace gdi

} // namespace platform
