// Device contexts and drawing objects on Win32 (gdi32): the toolkit paints onto the system's DCs.

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"

#include "platform/win32/windows.h"

#include "platform/win32/gdi.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

GdiHandle createPen(ColorRef color) {
    return fromWin32(CreatePen(PS_SOLID, 1, color));
}

GdiHandle createSolidBrush(ColorRef color) {
    return fromWin32(CreateSolidBrush(color));
}

GdiHandle createFont(const FontSpec& spec) {
    return fromWin32(CreateFontA(spec.height, 0, 0, 0, spec.weight, spec.italic, spec.underline,
                                 spec.strikeout, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, spec.face.c_str()));
}

GdiHandle createBitmap(int width, int height) {
    return createBitmap(width, height, 32);
}

GdiHandle createBitmap(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 1))
        return nullptr;
    return fromWin32(CreateBitmap(width, height, 1, bitsPerPixel, nullptr));
}

bool getObject(GdiHandle bitmap, BitmapInfo& out) {
    BITMAP native{};
    if (GetObjectType(toWin32(bitmap)) != OBJ_BITMAP || !GetObjectA(toWin32(bitmap), sizeof native, &native))
        return false;
    out = {static_cast<int>(native.bmWidth), static_cast<int>(native.bmHeight), native.bmBitsPixel};
    return true;
}

GdiHandle getStockObject(int which) {
    return fromWin32(GetStockObject(which));
}

bool deleteObject(GdiHandle object) {
    return DeleteObject(toWin32(object));
}

GdiHandle selectObject(DcHandle dc, GdiHandle object) {
    return fromWin32(SelectObject(toWin32(dc), toWin32(object)));
}

DcHandle createCompatibleDc() {
    return reinterpret_cast<DcHandle>(CreateCompatibleDC(nullptr));
}

bool deleteDc(DcHandle dc) {
    return DeleteDC(toWin32(dc));
}

ColorRef setTextColor(DcHandle dc, ColorRef color) {
    return SetTextColor(toWin32(dc), color);
}

ColorRef setBkColor(DcHandle dc, ColorRef color) {
    return SetBkColor(toWin32(dc), color);
}

int setBkMode(DcHandle dc, int mode) {
    return SetBkMode(toWin32(dc), mode);
}

int setPolyFillMode(DcHandle dc, int mode) {
    return SetPolyFillMode(toWin32(dc), mode);
}

} // namespace platform
