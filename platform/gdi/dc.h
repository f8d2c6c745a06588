#pragma once

// Device contexts: the drawing state (selected pen, brush, font, bitmap, colours, current
// position) bound to a surface, with an origin and a clip rectangle.
//
// Ownership: the creator deletes a DC with deleteDc, which deselects its objects (so they can be
// deleted) but deletes none of them. A DC keeps its surface alive.
// Threads: a DC is used by one thread at a time; different DCs may be used on different threads.

#include "platform/gdi/objects.h"
#include "platform/gdi/types.h"

#include <memory>

namespace platform {

class Surface;

struct DcTag;
using DcHandle = DcTag*;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// A memory DC holding a 1x1 bitmap until a bitmap is selected into it.
DcHandle createCompatibleDc();
// A DC drawing into `surface`: its point (0, 0) lands on `origin` of the surface and nothing is
// drawn outside `clip` (in DC coordinates) or outside the surface, even after the surface resizes.
// This is how a window's client area DC is made.
DcHandle createDcForSurface(std::shared_ptr<Surface> surface, Rect clip, Point origin = {});
bool deleteDc(DcHandle dc);

// Selects a pen, brush, font or bitmap (memory DCs only) and returns the one it replaces; null
// when the DC or the object is unknown, or the bitmap already sits in another DC.
GdiHandle selectObject(DcHandle dc, GdiHandle object);
// The object of a type currently selected (null for an unknown DC).
GdiHandle currentObject(DcHandle dc, GdiObjectType type);

// Each setter returns the previous value; CLR_INVALID (or 0 for modes) for an unknown DC.
ColorRef setTextColor(DcHandle dc, ColorRef color);
ColorRef setBkColor(DcHandle dc, ColorRef color);
int setBkMode(DcHandle dc, int mode);
int setPolyFillMode(DcHandle dc, int mode);

// The pixels the DC draws into (null for an unknown DC).
std::shared_ptr<Surface> dcSurface(DcHandle dc);

} // namespace platform
