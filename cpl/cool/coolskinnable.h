#pragma once

// What every skinnable window is besides its framework class: the holder of a colour set that
// answers the colour messages (coolmessages.h), its layout record, its hint text, whether the
// mouse makes it hot, and its cached faces. A colour change is complete when the message
// returns: the faces are discarded and the window is invalidated.
//
// A window class derives from its framework class and from this, passing itself, and hands every
// message to HandleCoolMessage first (a control through CCoolControl's HandleControlMessage, a
// container through CCoolContainer's HandleContainerMessage). Painting goes through
// paintBuffered: the face is drawn into a bitmap of the window's size, on what its container has
// under it, and copied to the window at once. State changes the system would draw at once are
// let through quietly (defaultQuietly), and the window paints its own face afterwards.
//
// Hover: the first mouse move over the window makes it hot; a 100 ms timer of the window then
// watches the pointer and ends it once the pointer is outside the window. A window whose hover
// timer is 0 never becomes hot.
//
// Threads: the GUI thread. The mixin lives as long as its window's object.

#include "cpl/cool/coolcolorscheme.h"
#include "cpl/cool/coolfaces.h"

#include "framework/window.h"

#include <functional>
#include <string>

namespace cool {

class CCoolSkinnable {
public:
    explicit CCoolSkinnable(fw::CWindow& self, std::uintptr_t hoverTimerId);
    virtual ~CCoolSkinnable();
    CCoolSkinnable(const CCoolSkinnable&) = delete;
    CCoolSkinnable& operator=(const CCoolSkinnable&) = delete;

    // The control set's class name, for listings.
    virtual const char* ClassName() const = 0;
    CCoolColorScheme& scheme() { return m_scheme; }
    const CCoolColorScheme& scheme() const { return m_scheme; }
    fw::CWindow& window() const { return m_self; }

    // The colour messages and WM_COOL_GETLAYOUT; true when `message` was one, `result` its answer.
    bool HandleCoolMessage(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                           platform::LResult* result);

    // What the messages do, for the containers that give their colours on directly.
    void CoolSetColor(int index, ColorRef value) { m_scheme.SetColor(index, value); }
    bool CoolGetColor(int index, ColorRef* value) const;
    void CoolSetLightPoint(Point point) { m_scheme.SetLightPoint(point); }
    virtual void CoolSetRenderMode(std::uint32_t mode) { m_scheme.SetRenderMode(mode); }
    bool CoolGetRenderMode(std::uint32_t* mode) const;
    // Takes the system's colours; containers then pass their colour set on.
    virtual void CoolSysColors();
    // Containers: the bitmap they paint as their background, and where it lies relative to
    // `child` (the child draws it at that point). False from anything else.
    virtual bool CoolGetBkBitmap(platform::GdiHandle* bitmap);
    virtual bool CoolGetBkOrigin(platform::Hwnd child, Point* origin);
    bool CoolGetLayout(CoolLayout* layout) const;

    void SetHint(std::string hint) { m_hint = std::move(hint); }
    const std::string& hint() const { return m_hint; }
    bool isHot() const { return m_hot; }

protected:
    // After every change of the colour set: discard the faces and invalidate.
    virtual void OnColorsChanged();
    // Whether becoming hot tells the main window (buttons, combo boxes, statics and edits);
    // leaving always does.
    virtual bool AnnouncesHot() const { return true; }
    // The mouse came or went; the default invalidates.
    virtual void OnHotChanged();
    // From the window's WM_MOUSEMOVE and WM_TIMER: hover tracking; true for the hover timer's tick.
    void mouseMoved();
    bool hoverTick(std::uintptr_t id);
    // At the first paint: where the window stands in its parent.
    void recordLayout();
    // Draws what the nearest skinnable container has under this window into `dc` from (0, 0);
    // false (nothing drawn) when there is none.
    bool drawParentBackground(const fw::CDC& dc);
    // The paint pass: `paint` draws the window's whole face into a bitmap of its client size,
    // which is then copied to the window. Records the layout first.
    void paintBuffered(const std::function<void(const CCoolDC& dc, const Rect& client)>& paint);
    // The message handed to the window's own procedure with the window invisible meanwhile, so
    // that the system does not draw; then the window is invalidated.
    platform::LResult defaultQuietly(std::uint32_t message, platform::WParam wParam, platform::LParam lParam);
    // The window's font selected into `dc` for the rest of the paint.
    void selectFont(const fw::CDC& dc) const;

    CoolFaceCache m_faces;

private:
    void setHot(bool hot);

    fw::CWindow& m_self;
    CCoolColorScheme m_scheme;
    CoolLayout m_layout = kNewLayout;
    std::string m_hint;
    bool m_hot = false;
    std::uintptr_t m_hoverTimer;
};

// The window's skinnable side, or null for a window without one.
CCoolSkinnable* skinnable(platform::Hwnd window);

} // namespace cool
