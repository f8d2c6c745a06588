#pragma once

// Where windows paint. Each top-level window owns a surface the size of its client area (made on
// its first paint, resized with it, dropped after the window is gone). The DC that beginPaint hands
// out draws into that surface, clipped to the update rectangle; a child window draws into its
// top-level window's surface at its own place, clipped to its client area.
//
// Threads: paint DCs are made and used on the window's thread. screenshotWindow may be called from
// any thread, but reads the pixels unlocked: call it while the window is not painting.

#include "platform/base/error.h"
#include "platform/gdi/dc.h"
#include "platform/window/types.h"

#include <filesystem>
#include <memory>

namespace platform {

class Surface;

// The surface holding the window's pixels (its top-level window's for a child); null for a bad
// window or an empty client area.
std::shared_ptr<Surface> windowSurface(Hwnd window);

// A DC over the window's client area outside painting, clipped as a paint DC is; releaseDC
// deletes it. getWindowDC's DC covers the window's frame too (0, 0 is its outer corner), clipped to
// the parent's client area: what a control draws its border with. Null for a bad window.
DcHandle getDC(Hwnd window);
DcHandle getWindowDC(Hwnd window);
bool releaseDC(Hwnd window, DcHandle dc);

// Writes the window's client area as a PNG file.
ErrorOr<void> screenshotWindow(Hwnd window, const std::filesystem::path& path);
// Writes the whole window as the screen shows it, its frame and caption around the client area
// (platform/controls/windowframe.h draws them; on Windows the system does).
ErrorOr<void> screenshotWholeWindow(Hwnd window, const std::filesystem::path& path);

} // namespace platform
