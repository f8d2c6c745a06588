#pragma once

// The system's optional graphics library "msimg32.dll" (GradientFill, AlphaBlend,
// TransparentBlt), loaded at run time by the programs that draw with it and fall back where it is
// missing. Whether the machine has it follows the release the machine pretends to be: Windows 98
// and Windows 2000 brought it. The functions have the library's shapes and calling convention, and
// draw on the platform's DCs within their clips.
//
// Threads: load and free from any thread; the functions as the DCs they draw on.

#include "platform/base/callconv.h"
#include "platform/gdi/dc.h"

#include <cstdint>

namespace platform {

// A vertex: a point in DC coordinates and its colour, 16 bits a channel (the high byte counts).
struct TRIVERTEX {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};

struct GRADIENT_TRIANGLE {
    std::uint32_t Vertex1 = 0;
    std::uint32_t Vertex2 = 0;
    std::uint32_t Vertex3 = 0;
};

struct GRADIENT_RECT {
    std::uint32_t UpperLeft = 0;
    std::uint32_t LowerRight = 0;
};

// Modes of GradientFill: rectangles shaded left to right or top to bottom, or triangles.
constexpr std::uint32_t GRADIENT_FILL_RECT_H = 0;
constexpr std::uint32_t GRADIENT_FILL_RECT_V = 1;
constexpr std::uint32_t GRADIENT_FILL_TRIANGLE = 2;

// A constant opacity over the whole source (AC_SRC_OVER, no per-pixel alpha).
struct BLENDFUNCTION {
    std::uint8_t BlendOp = 0;
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 255;
    std::uint8_t AlphaFormat = 0;
};
constexpr std::uint8_t AC_SRC_OVER = 0;

// Each pixel of a triangle takes the per-channel mix of its vertices' colours by its position
// (sampled at its top-left corner, so a vertex's own pixel has exactly its colour); a rectangle
// runs from its upper-left vertex's colour to its lower-right one's. Meshes naming missing
// vertices are skipped. Nonzero on success.
using GradientFillProc = int(PLATFORM_WINAPI*)(DcHandle dc, TRIVERTEX* vertices, std::uint32_t vertexCount,
                                               void* mesh, std::uint32_t meshCount, std::uint32_t mode);
// The source rectangle, scaled to the target's, over the target at the constant opacity.
using AlphaBlendProc = int(PLATFORM_WINAPI*)(DcHandle dst, int x, int y, int width, int height, DcHandle src,
                                             int xSrc, int ySrc, int widthSrc, int heightSrc,
                                             BLENDFUNCTION blend);
// The source rectangle, scaled to the target's, leaving out the pixels of `transparent`.
using TransparentBltProc = int(PLATFORM_WINAPI*)(DcHandle dst, int x, int y, int width, int height,
                                                 DcHandle src, int xSrc, int ySrc, int widthSrc,
                                                 int heightSrc, std::uint32_t transparent);

struct GraphicsLibrary {
    void* module = nullptr; // the loaded library, null when there is none
    GradientFillProc gradientFill = nullptr;
    AlphaBlendProc alphaBlend = nullptr;
    TransparentBltProc transparentBlt = nullptr;

    bool loaded() const { return module != nullptr; }
};

// The library of the system, or nothing (all null) when the system lacks it.
GraphicsLibrary loadGraphicsLibrary();
// Gives the library back; the record is emptied.
void freeGraphicsLibrary(GraphicsLibrary& library);

} // namespace platform
