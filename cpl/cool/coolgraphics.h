#pragma once

// The drawing contexts' share of the system's graphics library (platform/gdi/msimg32.h): the
// first context taken loads it, every later one shares it, the last one released frees it. The
// transparent copy is taken on NT-family systems only; on the 95 family the contexts use their
// mask method even when the library is there.
//
// Threads: the GUI thread.

#include "platform/gdi/msimg32.h"

namespace cool {

class CoolGraphicsLibrary {
public:
    // Takes a reference, loading the library at the first; release gives it back.
    static void acquire();
    static void release();

    // Null when the library or the function is not there (or no reference is held).
    static platform::GradientFillProc gradientFill();
    static platform::AlphaBlendProc alphaBlend();
    static platform::TransparentBltProc transparentBlt();
};

} // namespace cool
