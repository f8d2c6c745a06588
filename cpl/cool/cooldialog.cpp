/*
 * Keeps a skinnable dialog's look and layout: the container part gets each message first, and what
 * it leaves goes to CDialog. On WM_SIZE the container drops its background bitmap without ending
 * the message, CDialog handles it, and then the children are moved by the layout records they
 * report. At initialisation the parent's colours enter the scheme before the scheme is sent to the
 * controls.
 */
#include "cpl/cool/cooldialog.h"

#include "cpl/cool/coolarrange.h"
#include "cpl/cool/coolmessages.h"

namespace cool {

using namespace platform;

void TakeParentColors(CCoolColorScheme& scheme, Hwnd parent) {
    if (!parent)
        return;
    for (int index : {kBackground, kText, kFace, kPeakLow, kPeakHigh}) {
        ColorRef value = 0;
        // A parent that answers 0 leaves the dialog's own colour standing.
        if (sendMessage(parent, WM_COOL_GETCOLOR, static_cast<WParam>(index),
                        reinterpret_cast<LParam>(&value)))
            scheme.SetColor(index, value);
    }
    std::uint32_t mode = 0;
    if (sendMessage(parent, WM_COOL_GETRENDERMODE, 0, reinterpret_cast<LParam>(&mode)))
        scheme.SetRenderMode(mode);
}

CCoolDialog::CCoolDialog(std::vector<std::uint8_t> dialogTemplate, fw::CWindow* parent)
    : CDialog(std::move(dialogTemplate), parent), CCoolContainer(static_cast<fw::CWindow&>(*this)) {}

void CCoolDialog::SetIcon(std::uintptr_t icon) {
    // Kept even before the window exists; OnInitDialog applies it then.
    m_icon = icon;
    if (IsWindow()) {
        CWindow::SetIcon(icon, true);
        CWindow::SetIcon(icon, false);
    }
}

LResult CCoolDialog::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleContainerMessage(message, wParam, lParam, &result))
        return result;
    LResult answer = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE)
        ArrangeChildren();
    return answer;
}

bool CCoolDialog::OnInitDialog() {
    bool focus = CDialog::OnInitDialog();
    TakeParentColors(scheme(), GetParent());
    ApplyColorsToChildren();
    if (m_icon)
        SetIcon(m_icon);
    return focus;
}

void CCoolDialog::ArrangeChildren() {
    Rect client = GetClientRect();
    // Drawing is held back while the children move, and moveWindow is told not to repaint, so the
    // new arrangement shows after the unlock below.
    lockWindowUpdate(m_hWnd);
    for (Hwnd child = getWindow(m_hWnd, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        CoolLayout layout{};
        // A child that returns 0 has given no record and, like one flagged as not recorded, stays
        // where it is.
        if (!sendMessage(child, WM_COOL_GETLAYOUT, 0, reinterpret_cast<LParam>(&layout)) ||
            (layout.flags & kNotRecorded))
            continue;
        auto [x0, x1] =
            arrangeExtent({layout.left, layout.rightMargin, layout.width, bool(layout.flags & kKeepLeft),
                           bool(layout.flags & kKeepRight), bool(layout.flags & kFixedWidth)},
                          client.width());
        auto [y0, y1] =
            arrangeExtent({layout.top, layout.bottomMargin, layout.height, bool(layout.flags & kKeepTop),
                           bool(layout.flags & kKeepBottom), bool(layout.flags & kFixedHeight)},
                          client.height());
        // arrangeExtent gives both edges, while moveWindow wants a size: edges 10 and 110 make a
        // width of 100.
        moveWindow(child, x0, y0, x1 - x0, y1 - y0, false);
        invalidateRect(child, nullptr, true);
    }
    lockWindowUpdate(0);
    Invalidate(true);
}

} // namespace cool
