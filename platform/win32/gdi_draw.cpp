// Lines, shapes, text and pixel data on Win32 device contexts (gdi32).

#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/text.h"

#include "platform/win32/windows.h"

#include "platform/win32/gdi.h"
#include "platform/win32/geometry.h"

#include <climits>

static_assert(sizeof(POINT) == sizeof(platform::Point));

namespace platform {

using win32::fromWin32;
using win32::toWin32;

namespace {

const POINT* points(std::span<const Point> list) {
    return reinterpret_cast<const POINT*>(list.data());
}

int pointCount(std::span<const Point> list) {
    return list.size() > INT_MAX ? INT_MAX : static_cast<int>(list.size());
}

} // namespace

bool moveTo(DcHandle dc, int x, int y, Point* previous) {
    POINT old{};
    if (!MoveToEx(toWin32(dc), x, y, &old))
        return false;
    if (previous)
        *previous = fromWin32(old);
    return true;
}

bool lineTo(DcHandle dc, int x, int y) {
    return LineTo(toWin32(dc), x, y);
}

bool polyline(DcHandle dc, std::span<const Point> list) {
    return Polyline(toWin32(dc), points(list), pointCount(list));
}

bool polygon(DcHandle dc, std::span<const Point> list) {
    return Polygon(toWin32(dc), points(list), pointCount(list));
}

bool fillRect(DcHandle dc, const Rect& rect, GdiHandle brush) {
    RECT native = toWin32(rect);
    return FillRect(toWin32(dc), &native, static_cast<HBRUSH>(toWin32(brush)));
}

bool rectangle(DcHandle dc, int left, int top, int right, int bottom) {
    return Rectangle(toWin32(dc), left, top, right, bottom);
}

bool ellipse(DcHandle dc, int left, int top, int right, int bottom) {
    return Ellipse(toWin32(dc), left, top, right, bottom);
}

bool arc(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return Arc(toWin32(dc), left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

ColorRef getPixel(DcHandle dc, int x, int y) {
    return GetPixel(toWin32(dc), x, y);
}

ColorRef setPixel(DcHandle dc, int x, int y, ColorRef color) {
    return SetPixel(toWin32(dc), x, y, color);
}

int drawText(DcHandle dc, std::string_view text, Rect& rect, unsigned format) {
    RECT native = toWin32(rect);
    int length = text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
    int height = DrawTextA(toWin32(dc), text.data(), length, &native, format);
    rect = fromWin32(native);
    return height;
}

bool getTextExtentPoint32(DcHandle dc, std::string_view text, Size& size) {
    SIZE native{};
    int length = text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
    if (!GetTextExtentPoint32A(toWin32(dc), text.data(), length, &native))
        return false;
    size = {static_cast<int>(native.cx), static_cast<int>(native.cy)};
    return true;
}

int setDIBitsToDevice(DcHandle dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      int startScan, int scanCount, std::span<const std::uint8_t> bits,
                      const DibHeader& header) {
    if (header.bitCount != 32 || header.width <= 0 || header.height <= 0 || scanCount < 0 || startScan < 0)
        return 0;
    std::size_t rowBytes = std::size_t(header.width) * 4;
    if (bits.size() / rowBytes < std::size_t(scanCount))
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = header.width;
    info.bmiHeader.biHeight = header.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return SetDIBitsToDevice(toWin32(dc), xDest, yDest, width, height, xSrc, ySrc, startScan, scanCount,
                             bits.data(), &info, DIB_RGB_COLORS);
}

} // namespace platform
