#pragma once

// Inside view of a device context for the drawing code.
// Threads: a DeviceContext is used by one thread at a time (its DC's user).

#include "platform/gdi/dc.h"
#include "platform/gdi/object_table.h"

namespace platform::gdi {

struct DeviceContext {
    std::shared_ptr<Surface> surface;
    bool memory = false;
    Point origin;
    Rect clip; // DC coordinates; memory DCs use the whole bitmap

    GdiHandle penHandle = nullptr;
    GdiHandle brushHandle = nullptr;
    GdiHandle fontHandle = nullptr;
    GdiHandle bitmapHandle = nullptr;
    std::shared_ptr<GdiObject> pen;
    std::shared_ptr<GdiObject> brush;
    std::shared_ptr<GdiObject> font;
    std::shared_ptr<GdiObject> bitmap;

    ColorRef textColor = rgb(0, 0, 0);
    ColorRef bkColor = rgb(255, 255, 255);
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    Point current;

    // The clip in surface coordinates, inside the surface's present bounds.
    Rect deviceClip() const;
};

std::shared_ptr<DeviceContext> lookupDc(DcHandle dc);

} // namespace platform::gdi
