#pragma once

// Lines and shapes on a device context, pixel for pixel as the callers expect them:
// - lines leave out their last pixel, so a path of joined lines paints each corner once;
// - boxes (fillRect, rectangle, ellipse, arc) cover left..right-1 and top..bottom-1;
// - outlines use the selected pen (1 pixel), interiors the selected brush; the null pen and null
//   brush draw nothing.
// All return false for an unknown DC or object and never draw outside the DC's clip.
// Threads: as the DC.

#include "platform/gdi/dc.h"

#include <span>

namespace platform {

// Moves the current position; `previous` (optional) receives the old one.
bool moveTo(DcHandle dc, int x, int y, Point* previous = nullptr);
// Draws from the current position to (x, y) with the pen and makes (x, y) current.
bool lineTo(DcHandle dc, int x, int y);
// Lines through the points; the current position is not used or changed.
bool polyline(DcHandle dc, std::span<const Point> points);
// The closed polygon: interior in the brush by the DC's fill mode, then the outline in the pen.
bool polygon(DcHandle dc, std::span<const Point> points);

bool fillRect(DcHandle dc, const Rect& rect, GdiHandle brush);
bool rectangle(DcHandle dc, int left, int top, int right, int bottom);
bool ellipse(DcHandle dc, int left, int top, int right, int bottom);
// The ellipse's outline counter-clockwise from the radial through (xStart, yStart) to the radial
// through (xEnd, yEnd); the full outline when both radials coincide.
bool arc(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

// CLR_INVALID outside the DC's surface or clip, or for an unknown DC.
ColorRef getPixel(DcHandle dc, int x, int y);
ColorRef setPixel(DcHandle dc, int x, int y, ColorRef color);

} // namespace platform
