#pragma once

// Drawing objects behind handles: solid pens, solid brushes, fonts and 32-bit bitmaps.
//
// Ownership: the creator owns an object until deleteObject. An object selected into a device
// context cannot be deleted (deleteObject refuses), so a DC never draws with a freed object;
// stock objects are never deleted. A bitmap sits in at most one memory DC at a time.
// Threads: handles may be created, looked up and deleted on any thread (the handle table is locked).

#include "platform/gdi/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class Surface;

struct GdiObjectTag;
using GdiHandle = GdiObjectTag*;

enum class GdiObjectType { None, Pen, Brush, Font, Bitmap };

// Stock objects, numbered as callers know them.
enum StockObject : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct FontSpec {
    std::string face = "MS Sans Serif";
    // Negative: character height in pixels; positive: cell height; 0: a default size.
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

struct BitmapInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
};

// A 1-pixel solid pen.
GdiHandle createPen(ColorRef color);
GdiHandle createSolidBrush(ColorRef color);
GdiHandle createFont(const FontSpec& spec);
// A black 32-bit bitmap; null for non-positive or oversized sides.
GdiHandle createBitmap(int width, int height);
// As above with 32 or 1 bits a pixel (null for others): a one-bit bitmap is a monochrome mask,
// which copies between it and colour DCs convert (blit.h).
GdiHandle createBitmap(int width, int height, int bitsPerPixel);

GdiHandle getStockObject(int which);
GdiObjectType objectType(GdiHandle object);

// False for unknown handles, stock objects and objects still selected into a DC.
bool deleteObject(GdiHandle object);

// Size of a bitmap; false for anything else.
bool getObject(GdiHandle bitmap, BitmapInfo& out);

// The pixels a bitmap draws into (null for anything else), e.g. to save them as PNG.
std::shared_ptr<Surface> bitmapSurface(GdiHandle bitmap);

// Copies scan lines of a bitmap as 32-bit bottom-up rows (B, G, R, 0), scan 0 being the bottom
// row. Returns the lines copied; 0 when the handle is no bitmap or `bits` is too small.
int getDIBits(GdiHandle bitmap, int startScan, int scanCount, std::span<std::uint8_t> bits);

} // namespace platform
