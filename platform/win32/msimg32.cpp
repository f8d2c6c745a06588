// The graphics library on Win32: the system's own "msimg32.dll", whose functions have the shapes
// the platform declares (its DCs are the system's).

#include "platform/gdi/msimg32.h"

#include "platform/win32/windows.h"

namespace platform {

namespace {

// An export by name, as the function type the platform declares for it.
template <typename Proc> Proc procedureOf(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

GraphicsLibrary loadGraphicsLibrary() {
    HMODULE module = LoadLibraryA("msimg32.dll");
    if (!module)
        return {};
    GraphicsLibrary library;
    library.module = module;
    library.gradientFill = procedureOf<GradientFillProc>(module, "GradientFill");
    library.alphaBlend = procedureOf<AlphaBlendProc>(module, "AlphaBlend");
    library.transparentBlt = procedureOf<TransparentBltProc>(module, "TransparentBlt");
    return library;
}

void freeGraphicsLibrary(GraphicsLibrary& library) {
    if (library.module)
        FreeLibrary(static_cast<HMODULE>(library.module));
    library = {};
}

} // namespace platform
