/*
 * Leaves the list's behaviour to the system and changes how it looks. Apart from a paint into a
 * caller's DC, messages go first to the handling shared through CCoolControl; those that change
 * items, selection or focus then go through defaultQuietly. paint lays down the face, the system's
 * drawing over it and the focus frame last.
 */
#include "cpl/cool/coollistctrl.h"

#include "cpl/cool/coolfacedview.h"

#include "platform/window/input.h"

namespace cool {

using namespace platform;

CCoolListCtrl::CCoolListCtrl() : CCoolControl(*this, 0) {}

void CCoolListCtrl::takeColours() {
    if (!IsWindow())
        return;
    DefWindowProc(LVM_SETBKCOLOR, 0, static_cast<LParam>(kSkinKey));
    // With no text background of its own, the key colour stands behind the letters too and is left
    // out with the rest when the drawing is copied.
    DefWindowProc(LVM_SETTEXTBKCOLOR, 0, static_cast<LParam>(CLR_NONE));
    DefWindowProc(LVM_SETTEXTCOLOR, 0, static_cast<LParam>(scheme().GetColor(kFaceBright)));
}

void CCoolListCtrl::OnColorsChanged() {
    takeColours();
    CCoolControl::OnColorsChanged();
}

LResult CCoolListCtrl::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_PAINT) {
        // A paint into a DC of the caller's is left to the system.
        if (wParam)
            return CListCtrl::WindowProc(message, wParam, lParam);
        // The colours are set again before each such paint, so the system's drawing has the key
        // colour the overlay relies on.
        takeColours();
    }
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_SIZE:
        m_faces.clear();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case LVM_INSERTITEMA:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SETITEMSTATE:
        return defaultQuietly(message, wParam, lParam);
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

void CCoolListCtrl::paint(const CCoolDC& dc, const Rect& client) {
    m_faces.draw(dc, 0, {client.width(), client.height()},
                 [this](const CCoolDC& f, const Rect& r) { paintListFace(f, r, scheme()); }, {0, 0});
    overlaySystemDrawing(dc, *this, client);
    ColorRef edge = scheme().GetColor(getFocus() == m_hWnd ? kPeakHigh : kFaceShadow);
    dc.Draw3dRect(client, edge, edge);
}

} // namespace cool
