#pragma once

// What the skinnable containers (dialog, property sheet, property page) share: a background
// bitmap painted once after each change (flat colour 0, or a gradient from colour 2 at the edges
// to colour 1 at the light point, with the background picture copied or blended over it), answers
// to the background questions of their children, and passing their colour set on to those
// children.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

namespace cool {

// The light point a container gives a child whose rectangle (in the container's client
// coordinates) is `child`, for a container of `width` × `height` with its light point at `light`:
// the child's centre moved towards the light by the child's share of the container, in the
// child's coordinates.
Point childLightPoint(const Rect& child, int width, int height, Point light);

// Paints a container background of the colour set into `dc` over `rect`.
void paintContainerBackground(const CCoolDC& dc, const Rect& rect, const CCoolColorScheme& scheme);

// Sends `target` all twelve colours of `scheme`, then `lightPoint`, then the render mode, and
// invalidates it.
void GiveColorSet(platform::Hwnd target, const CCoolColorScheme& scheme, Point lightPoint);

// Gives each child window of `container` the colour set, a light point placed for it and the
// render mode, and invalidates it.
void ApplyColorsToChildren(platform::Hwnd container, const CCoolColorScheme& scheme);

class CCoolContainer : public CCoolSkinnable {
public:
    explicit CCoolContainer(fw::CWindow& self) : CCoolSkinnable(self, 0) {}
    ~CCoolContainer() override;

    // The render mode is the last of the colour messages a container gets: it passes the whole
    // colour set on, as it does after taking the system's colours.
    void CoolSetRenderMode(std::uint32_t mode) override;
    void CoolSysColors() override;
    bool CoolGetBkBitmap(platform::GdiHandle* bitmap) override;
    bool CoolGetBkOrigin(platform::Hwnd child, Point* origin) override;

    virtual void ApplyColorsToChildren();
    // The background bitmap for the present client size, painted now when there is none.
    platform::GdiHandle background();

protected:
    void OnColorsChanged() override;
    // Paints a fresh background of the client size; pages inside a sheet copy the sheet's.
    virtual void paintBackground(const CCoolDC& dc, const Rect& client);
    // The background bitmap into the window: WM_ERASEBKGND's answer.
    void drawBackground(platform::DcHandle dc);
    // The colour messages and the container's own (WM_ERASEBKGND, WM_SIZE); true when `message`
    // is answered, `result` its answer.
    bool HandleContainerMessage(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                                platform::LResult* result);

private:
    void discardBackground();

    platform::GdiHandle m_background = nullptr;
    platform::Size m_backgroundSize;
};

} // namespace cool
