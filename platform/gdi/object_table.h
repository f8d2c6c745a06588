#pragma once

// Inside view of the drawing objects, for the device contexts and the drawing code.
// Threads: lookups lock the table; the returned object is shared, so it stays alive while a DC
// holds it. Selection counts are changed only under the table lock.

#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

#include <memory>
#include <mutex>

namespace platform::gdi {

class RealizedFont;

struct GdiObject {
    GdiObjectType type = GdiObjectType::None;
    bool stock = false;
    bool isNull = false; // NULL_PEN, NULL_BRUSH: draw nothing
    ColorRef color = 0;  // pens and brushes
    FontSpec font;
    std::shared_ptr<Surface> surface; // bitmaps
    bool monochrome = false;          // a one-bit bitmap: its pixels are black or white
    int selections = 0;               // DCs this object is selected into

    // Fonts are realised on first use; the realised font is immutable afterwards.
    std::shared_ptr<const RealizedFont> realized() const;

private:
    mutable std::once_flag m_realizeOnce;
    mutable std::shared_ptr<const RealizedFont> m_realized;
};

std::shared_ptr<GdiObject> lookupObject(GdiHandle handle);

// Selection bookkeeping for DCs. `select` fails for a bitmap already in another DC.
bool markSelected(const std::shared_ptr<GdiObject>& object);
void markDeselected(const std::shared_ptr<GdiObject>& object);

// The 1x1 bitmap a fresh memory DC holds; stock, so any number of DCs may hold it.
GdiHandle defaultBitmap();

} // namespace platform::gdi
