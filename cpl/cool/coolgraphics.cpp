/*
 * Counts the holders of one process-wide graphics library, so its functions are looked up when the
 * first holder comes and handed out from g_library until the last one lets go.
 */
#include "cpl/cool/coolgraphics.h"

#include "platform/machine/version.h"

namespace cool {

namespace {

int g_references = 0;
platform::GraphicsLibrary g_library;

} // namespace

void CoolGraphicsLibrary::acquire() {
    if (g_references++ > 0)
        return;
    g_library = platform::loadGraphicsLibrary();
    platform::OsVersion os;
    platform::getVersionEx(&os);
    if (os.platformId != 2)
        g_library.transparentBlt = nullptr;
}

void CoolGraphicsLibrary::release() {
    // A release without a matching acquire returns before the decrement, so the count never falls
    // below zero.
    if (g_references == 0 || --g_references > 0)
        return;
    platform::freeGraphicsLibrary(g_library);
}

platform::GradientFillProc CoolGraphicsLibrary::gradientFill() {
    return g_library.gradientFill;
}

platform::AlphaBlendProc CoolGraphicsLibrary::alphaBlend() {
    return g_library.alphaBlend;
}

platform::TransparentBltProc CoolGraphicsLibrary::transparentBlt() {
    return g_library.transparentBlt;
}

} // namespace cool
