/*
 * Paints a skinned status bar over the system's control, which keeps the parts and their texts.
 * WindowProc offers each message to the shared handling of CCoolControl first, and what that
 * leaves goes to the system control, by way of defaultQuietly for a few messages that change its
 * look. Painting lays down a background held in m_faces, then asks the control afresh for the box,
 * text and edge type of each part.
 */
#include "cpl/cool/coolstatusbar.h"

#include <vector>

namespace cool {

using namespace platform;

CCoolStatusBarCtrl::CCoolStatusBarCtrl() : CCoolControl(*this, 0) {}

LResult CCoolStatusBarCtrl::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    // Breaks instead of returning, because the system control must still hear of the new size to
    // lay out its parts.
    case WM_SIZE:
        m_faces.clear();
        break;
    case SB_SETTEXTA:
    case SB_SETPARTS:
    case WM_ENABLE:
        return defaultQuietly(message, wParam, lParam);
    }
    return CStatusBarCtrl::WindowProc(message, wParam, lParam);
}

void CCoolStatusBarCtrl::paint(const CCoolDC& dc, const Rect& client) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    m_faces.draw(dc, 0, {client.width(), client.height()},
                 [&](const CCoolDC& f, const Rect& r) {
                     if (s.reflections())
                         f.GradientRect(r, c(kBackgroundShadow), c(kBackground), s.GetLightPoint(), false);
                     else
                         f.FillSolidRect(r, c(kBackground));
                 },
                 {0, 0});
    // With no array to fill, this only returns the number of parts.
    int count = GetParts(0, nullptr);
    for (int part = 0; part < count; ++part) {
        Rect box;
        if (!GetRect(part, &box))
            continue;
        box = {box.left, box.top, box.right, box.bottom - 2};
        std::uint32_t type = 0;
        std::string text = GetText(part, &type);
        // SBT_POPOUT is tested first and so wins over SBT_NOBORDERS; a type with neither flag gets
        // the sunken edge.
        if (type & SBT_POPOUT)
            dc.Draw3dRect(box, c(kBackgroundHighlight), c(kBackgroundShadow));
        else if (!(type & SBT_NOBORDERS))
            dc.Draw3dRect(box, c(kBackgroundShadow), c(kBackgroundHighlight));
        dc.DrawTextIn({box.left + 4, box.top, box.right - 2, box.bottom}, text,
                      IsWindowEnabled() ? c(kText) : c(kTextDim), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

} // namespace cool
