#pragma once

// The optional graphics library of the system, "msimg32.dll" (GradientFill, AlphaBlend,
// TransparentBlt), for Qt programs drawing into QImages. Whether the machine has it follows the
// operating system the machine pretends to be: Windows 98 and Windows 2000 brought it.
//
// Threads: the functions may run on any thread, each on its own images.

#include <QImage>
#include <QRect>

#include <cstdint>

namespace platform::qt {

struct GradientVertex {
    int x;
    int y;
    int red;
    int green;
    int blue;
};

struct GradientTriangle {
    int a;
    int b;
    int c;
};

// Fills each triangle, each pixel the per-channel mix of its three vertices' colours by its
// position (pixels sampled at their top-left corners, so a vertex's own pixel has exactly its
// colour). Pixels outside the image and triangles naming missing vertices are skipped. `target`
// is 32-bit.
using GradientFillFunction = void (*)(QImage& target, const GradientVertex* vertices, int vertexCount,
                                      const GradientTriangle* triangles, int triangleCount);
// Draws `source`'s rectangle into `target`'s, scaled, at a constant opacity 0..255.
using AlphaBlendFunction = void (*)(QImage& target, const QRect& targetRect, const QImage& source,
                                    const QRect& sourceRect, int opacity);
// Copies `source`'s rectangle into `target`'s (32-bit), scaled, leaving out the pixels of the
// colour `transparent` (0x00BBGGRR).
using TransparentBltFunction = void (*)(QImage& target, const QRect& targetRect, const QImage& source,
                                        const QRect& sourceRect, std::uint32_t transparent);

struct GraphicsLibrary {
    GradientFillFunction gradientFill = nullptr;
    AlphaBlendFunction alphaBlend = nullptr;
    TransparentBltFunction transparentBlt = nullptr;

    bool loaded() const { return gradientFill != nullptr; }
};

// The library's functions when the current machine's system ships it, else all null.
GraphicsLibrary loadGraphicsLibrary();

} // namespace platform::qt
