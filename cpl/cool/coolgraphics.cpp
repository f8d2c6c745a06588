/*
 * Keeps one function table for the process behind a reference count. Acquire fills it when the
 * count leaves zero, release empties it when the count returns there, and the getters read
 * whatever it holds at that moment. Each acquire needs its own release.
 */
#include "cpl/cool/coolgraphics.h"

#include "platform/machine/version.h"

namespace cool {

namespace {

int g_references = 0;
platform::qt::GraphicsLibrary g_library;

} // namespace

void CoolGraphicsLibrary::acquire() {
    if (g_references++ > 0)
        return;
    g_library = platform::qt::loadGraphicsLibrary();
    platform::OsVersion os;
    platform::getVersionEx(&os);
    // With the pointer cleared, transparentBlt answers null just as it does when the function is
    // absent, so callers need only one test.
    if (os.platformId != 2)
        g_library.transparentBlt = nullptr;
}

void CoolGraphicsLibrary::release() {
    // A release at count zero is ignored, so the count cannot become negative.
    if (g_references == 0 || --g_references > 0)
        return;
    g_library = {};
}

platform::qt::GradientFillFunction CoolGraphicsLibrary::gradientFill() {
    return g_library.gradientFill;
}

platform::qt::AlphaBlendFunction CoolGraphicsLibrary::alphaBlend() {
    return g_library.alphaBlend;
}

platform::qt::TransparentBltFunction CoolGraphicsLibrary::transparentBlt() {
    return g_library.transparentBlt;
}

} // namespace cool
