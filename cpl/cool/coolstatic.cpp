/*
 * Paints a static text on one of several backgrounds, or a group box frame when the window is one.
 * Text taller than the control scrolls while the mouse is over it: OnHotChanged starts and stops a
 * timer, each tick moves m_offset, and paint shifts the text by that amount. Measuring and
 * painting share the text format and side margins, so the lines wrap alike in both. The control
 * also passes its colours on to its child windows after a render mode or system colour change.
 */
#include "cpl/cool/coolstatic.h"

#include "cpl/cool/coolcontainer.h"
#include "cpl/cool/coolgroupbox.h"

#include "platform/window/input.h"

#include <algorithm>

namespace cool {

using namespace platform;

namespace {

constexpr std::uint32_t kScrollMs = 100;

} // namespace

CCoolStatic::CCoolStatic() : CCoolControl(*this, kHoverTimerId) {}

void CCoolStatic::SetBackgroundKind(Kind kind) {
    m_kind = kind;
    m_faces.clear();
    Invalidate(false);
}

// From here on the caller's choice overrides the window's class and style, for the kind of control
// as well as for the title's alignment. The group box is drawn without the cached faces, so none
// are cleared.
void CCoolStatic::SetGroupBox(bool groupBox, unsigned titleAlignment, bool flat) {
    m_groupBox = groupBox ? 1 : 0;
    m_titleAlignment = titleAlignment;
    m_flat = flat;
    Invalidate(false);
}

bool CCoolStatic::isGroupBox() const {
    // A negative value means undecided, and then the window answers: it is a group box if its
    // class is the system button with the group box type.
    if (m_groupBox >= 0)
        return m_groupBox == 1;
    char name[16] = {};
    getClassName(m_hWnd, name, sizeof name);
    return std::string_view(name) == WC_BUTTON && (GetStyle() & BS_TYPEMASK) == BS_GROUPBOX;
}

void CCoolStatic::CoolSetRenderMode(std::uint32_t mode) {
    CCoolControl::CoolSetRenderMode(mode);
    // Comes after the base call, so that the children receive the scheme with its new mode.
    ApplyColorsToChildren(m_hWnd, scheme());
}

void CCoolStatic::CoolSysColors() {
    CCoolControl::CoolSysColors();
    ApplyColorsToChildren(m_hWnd, scheme());
}

unsigned CCoolStatic::textFormat() const {
    std::uint32_t type = GetStyle() & SS_TYPEMASK;
    unsigned align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    return align | DT_WORDBREAK;
}

int CCoolStatic::textHeight() const {
    fw::CClientDC dc(m_hWnd);
    selectFont(dc);
    // The same 2 pixels at each side as in paint; another width would wrap the text differently
    // and give a wrong height.
    Rect r = inset(GetClientRect(), 2, 0);
    std::string text = GetWindowText();
    drawText(dc.handle(), text, r, textFormat() | DT_CALCRECT);
    return r.height();
}

LResult CCoolStatic::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_TIMER:
        // Other timers go on to the base class.
        if (wParam != kScrollTimerId)
            break;
        scroll();
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
        // Enabled and disabled looks differ, so the faces are dropped before the change is let
        // through.
        m_faces.clear();
        return defaultQuietly(message, wParam, lParam);
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CCoolStatic::OnHotChanged() {
    // Only a text too tall for the control scrolls, and only while the mouse is over it.
    bool scrolls = isHot() && !isGroupBox() && textHeight() > GetClientRect().height() - 4;
    // The timer is touched only when the need for it changes, and m_scrolling records whether it
    // runs.
    if (scrolls && !m_scrolling)
        SetTimer(kScrollTimerId, kScrollMs);
    else if (!scrolls && m_scrolling)
        KillTimer(kScrollTimerId);
    m_scrolling = scrolls;
    Invalidate(false);
}

void CCoolStatic::scroll() {
    int height = GetClientRect().height();
    if (height <= 0)
        return;
    Point mouse;
    getCursorPos(&mouse);
    ScreenToClient(mouse);
    // The speed grows with the distance from the middle, and above the middle the text moves back.
    // With a height of 40 the step is -4 at y 0, 3 at y 39, and 0 within 4 pixels of the centre.
    m_offset += (mouse.y - height / 2) * 8 / height;
    m_offset = std::clamp(m_offset, 0, std::max(textHeight() - height + 4, 0));
    Invalidate(false);
}

void CCoolStatic::paint(const CCoolDC& dc, const Rect& client) {
    if (isGroupBox()) {
        paintGroupBox(dc, client);
        return;
    }
    paintBackground(dc, client);
    const CCoolColorScheme& s = scheme();
    bool enabled = IsWindowEnabled();
    // Plain kFace is this class's background kind, while cool::kFace is the colour index of the
    // same name; dropping the qualifier would pick the wrong one.
    ColorRef color = m_kind == kFace ? (enabled ? s.GetColor(kFaceBright) : s.GetColor(cool::kFace))
                                     : (enabled ? s.GetColor(kText) : s.GetColor(kTextDim));
    Rect text{client.left + 2, client.top + 2 - m_offset, client.right - 2, client.bottom};
    dc.DrawTextIn(text, GetWindowText(), color, textFormat());
}

void CCoolStatic::paintBackground(const CCoolDC& dc, const Rect& rect) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // The parent's picture is fetched at each paint and not cached, as it can change without this
    // control being told.
    if (m_kind == kParentBackground) {
        if (!drawParentBackground(dc))
            dc.FillSolidRect(rect, c(kBackground));
        return;
    }
    bool enabled = IsWindowEnabled();
    // A disabled face is kept under a key 8 higher than the enabled one of the same kind, so kind
    // values must stay below 8.
    m_faces.draw(dc, int(m_kind) + (enabled ? 0 : 8), {rect.width(), rect.height()},
                 [&](const CCoolDC& f, const Rect& r) {
                     if (m_kind == kGradient) {
                         if (!enabled || !s.reflections())
                             f.FillSolidRect(r, c(kBackground));
                         else
                             f.GradientRect(r, c(kBackgroundShadow), c(kBackgroundHighlight),
                                            s.GetLightPoint(), false);
                     } else if (!enabled) {
                         f.FillSolidRect(r, c(kFaceShadow));
                     } else if (!s.reflections()) {
                         f.FillSolidRect(r, c(cool::kFace));
                     } else {
                         f.GradientRect(r, c(kFaceShadow), c(cool::kFace), centreOf(r), false);
                     }
                     f.Draw3dRect(r, c(kBackgroundHighlight), c(kBackgroundShadow));
                 },
                 {rect.left, rect.top});
}

void CCoolStatic::paintGroupBox(const CCoolDC& dc, const Rect& rect) {
    if (!drawParentBackground(dc))
        dc.FillSolidRect(rect, scheme().GetColor(kBackground));
    unsigned alignment = m_titleAlignment;
    // Undecided, so the button style gives the alignment. BS_CENTER is the left and right bits
    // together, which lets it serve as the mask; neither bit, or left alone, means left.
    if (m_groupBox < 0) {
        std::uint32_t align = GetStyle() & BS_CENTER;
        alignment = align == BS_CENTER ? DT_CENTER : align == BS_RIGHT ? DT_RIGHT : DT_LEFT;
    }
    // Qualified because the member function of the same name hides the shared one.
    cool::paintGroupBox(dc, rect, scheme(), {GetWindowText(), alignment, m_flat, IsWindowEnabled(), false});
}

} // namespace cool
