#include "platform/gdi/window_surface.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

bool isChildWindow(Hwnd window) {
    return getWindowLong(window, GWL_STYLE) & WS_CHILD;
}

// Returns null when a child in the chain has no parent; surfaceFor treats that as having no
// surface.
Hwnd topLevelOf(Hwnd window) {
    while (window && isChildWindow(window))
        window = getParent(window);
    return window;
}

// Where the window's client area lies in its top-level window's client area.
Point offsetInTopLevel(Hwnd window, Hwnd top) {
    Point mine;
    Point theirs;
    clientToScreen(window, &mine);
    clientToScreen(top, &theirs);
    // The screen position cancels out: client areas at (130, 240) and (100, 200) give (30, 40).
    return {mine.x - theirs.x, mine.y - theirs.y};
}

// The part of the surface where the window's client area shows: its client area in top-level
// coordinates, cut by the client area of every ancestor.
Rect visibleClientInTopLevel(Hwnd window, Hwnd top) {
    Rect client;
    getClientRect(window, &client);
    Point origin = offsetInTopLevel(window, top);
    Rect visible = offsetRect(client, origin.x, origin.y);
    for (Hwnd ancestor = getParent(window); ancestor && isChildWindow(window);
         ancestor = getParent(ancestor)) {
        Rect area;
        getClientRect(ancestor, &area);
        Point at = offsetInTopLevel(ancestor, top);
        visible = intersectRect(visible, offsetRect(area, at.x, at.y));
        window = ancestor;
    }
    return visible;
}

// The window's outer rectangle in top-level client coordinates.
Rect windowInTopLevel(Hwnd window, Hwnd top) {
    Rect outer;
    getWindowRect(window, &outer);
    Point theirs;
    clientToScreen(top, &theirs);
    return offsetRect(outer, -theirs.x, -theirs.y);
}

class WindowSurfaces final : public PaintTarget {
public:
    static WindowSurfaces& instance() {
        static WindowSurfaces surfaces;
        return surfaces;
    }

    std::shared_ptr<Surface> surfaceFor(Hwnd window) {
        Hwnd top = topLevelOf(window);
        Rect client;
        if (!isWindow(window) || !top || !getClientRect(top, &client) || client.isEmpty())
            return nullptr;
        std::lock_guard lock(m_mutex);
        // Runs before the lookup so that entries of destroyed windows are gone from the map.
        dropGoneWindows();
        auto& surface = m_surfaces[top];
        if (!surface) {
            auto made = Surface::create(client.width(), client.height());
            if (made.isError())
                return nullptr;
            surface = made.releaseValue();
        } else if (surface->resize(client.width(), client.height()).isError()) {
            return nullptr;
        }
        return surface;
    }

    std::uintptr_t beginPaint(Hwnd window, const Rect& clip) override {
        return reinterpret_cast<std::uintptr_t>(clientDc(window, &clip));
    }

    // A DC over the window's client area (cut to `clip`, client coordinates, when given).
    DcHandle clientDc(Hwnd window, const Rect* clip) {
        auto surface = surfaceFor(window);
        if (!surface)
            return nullptr;
        Hwnd top = topLevelOf(window);
        Point origin = offsetInTopLevel(window, top);
        Rect visible = visibleClientInTopLevel(window, top);
        Rect area = offsetRect(visible, -origin.x, -origin.y);
        if (clip)
            area = intersectRect(area, *clip);
        return createDcForSurface(std::move(surface), area, origin);
    }

    // A DC over the whole window, frame included, with (0, 0) at its outer corner.
    DcHandle frameDc(Hwnd window) {
        auto surface = surfaceFor(window);
        if (!surface)
            return nullptr;
        Hwnd top = topLevelOf(window);
        Rect outer = windowInTopLevel(window, top);
        Rect visible = outer;
        if (Hwnd parent = isChildWindow(window) ? getParent(window) : 0)
            visible = intersectRect(outer, visibleClientInTopLevel(parent, top));
        Point origin{outer.left, outer.top};
        return createDcForSurface(std::move(surface), offsetRect(visible, -origin.x, -origin.y), origin);
    }

    void endPaint(Hwnd, std::uintptr_t dc) override { deleteDc(reinterpret_cast<DcHandle>(dc)); }

private:
    // The caller must hold m_mutex. Erasing gives up just the map's share; a context still holding
    // the surface keeps it alive.
    void dropGoneWindows() {
        std::erase_if(m_surfaces, [](const auto& entry) { return !isWindow(entry.first); });
    }

    std::mutex m_mutex;
    std::map<Hwnd, std::shared_ptr<Surface>> m_surfaces;
};

// Windows paint into surfaces from the moment the library is loaded.
const bool installed = [] {
    setPaintTarget(&WindowSurfaces::instance());
    return true;
}();

// A top-level window yields its live shared surface, a child a separate copy of its visible part.
ErrorOr<std::shared_ptr<Surface>> clientPixels(Hwnd window) {
    auto surface = WindowSurfaces::instance().surfaceFor(window);
    if (!surface)
        return Error("no client area to capture for window " + std::to_string(window));
    if (!isChildWindow(window))
        return surface;
    Rect client;
    getClientRect(window, &client);
    Point origin = offsetInTopLevel(window, topLevelOf(window));
    // A child may reach past its top-level window, and copying unclipped would read outside the
    // rows. A 50x20 child at (90, 10) in a 100x80 surface leaves a 10x20 part.
    Rect part = intersectRect(offsetRect(client, origin.x, origin.y), surface->bounds());
    if (part.isEmpty())
        return Error("window " + std::to_string(window) + " lies outside its top-level window");
    auto copy = TRY(Surface::create(part.width(), part.height()));
    surface->beginPixelAccess();
    copy->beginPixelAccess();
    for (int y = 0; y < part.height(); ++y)
        std::copy_n(surface->row(part.top + y) + part.left, part.width(), copy->row(y));
    // Just the copy was written, so it alone is marked dirty.
    copy->endPixelAccess();
    return copy;
}

} // namespace

// For a child this is the whole top-level surface, not the child's part; null if the window is
// gone or its top-level client area is empty.
std::shared_ptr<Surface> windowSurface(Hwnd window) {
    return WindowSurfaces::instance().surfaceFor(window);
}

DcHandle getDC(Hwnd window) {
    return WindowSurfaces::instance().clientDc(window, nullptr);
}

DcHandle getWindowDC(Hwnd window) {
    return WindowSurfaces::instance().frameDc(window);
}

bool releaseDC(Hwnd, DcHandle dc) {
    return deleteDc(dc);
}

ErrorOr<void> screenshotWindow(Hwnd window, const std::filesystem::path& path) {
    auto pixels = TRY(clientPixels(window));
    return pixels->writePng(path);
}

} // namespace platform
