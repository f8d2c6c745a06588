/*
 * Paints a skinned tab control and decides which tab changes the user may make. The system control
 * announces a change with TCN_SELCHANGING, which arrives back here in OnChildNotify; that finds
 * the tab under the mouse and puts it to AllowTabChange, which checks the disabled set and, in a
 * property sheet, asks the current page. Painting lays a background held in m_faces and draws the
 * tabs over it one by one, reading rectangles, texts and selection from the system control.
 */
#include "cpl/cool/cooltabctrl.h"

#include "framework/propertysheet.h"

#include "platform/propsheet/propsheet.h"
#include "platform/window/input.h"

namespace cool {

using namespace platform;

namespace {

constexpr int kTextLimit = 64;

} // namespace

CCoolTabCtrl::CCoolTabCtrl() : CCoolControl(*this, 0) {}

void CCoolTabCtrl::SetTabDisabled(int index, bool disabled) {
    if (disabled)
        m_disabled.insert(index);
    else
        m_disabled.erase(index);
    // The background need not be erased or rebuilt: paint covers the whole client area, and the
    // disabled state affects only what paintTab draws.
    Invalidate(false);
}

int CCoolTabCtrl::tabUnderMouse() const {
    Point mouse;
    getCursorPos(&mouse);
    // The cursor position comes in screen coordinates, while the hit test works in client
    // coordinates.
    ScreenToClient(mouse);
    return HitTest(mouse);
}

bool CCoolTabCtrl::AllowTabChange(int index) {
    // Settled before any page is asked: with four tabs, -1 and 4 are refused, and so is an index
    // in m_disabled.
    if (index < 0 || index >= GetItemCount() || m_disabled.contains(index))
        return false;
    auto* sheet = dynamic_cast<fw::CPropertySheet*>(FromHandle(GetParent()));
    // Outside a property sheet there is no page to ask, so the index check alone decides.
    if (!sheet)
        return true;
    auto page = static_cast<Hwnd>(sheet->SendMessage(PSM_GETCURRENTPAGEHWND));
    if (!page) {
        // Nothing to ask: the sheet shows the page itself, and the control's own change is refused.
        sheet->SendMessage(PSM_SETCURSEL, static_cast<WParam>(index));
        return false;
    }
    // The same notification a sheet sends to a page about to lose the front, with the sheet as
    // sender, so the page's usual PSN_KILLACTIVE handling runs. An answer of 0 lets the change go
    // on; any other value refuses it.
    PSHNOTIFY notify;
    notify.hdr.hwndFrom = sheet->GetSafeHwnd();
    notify.hdr.idFrom = static_cast<std::uintptr_t>(sheet->GetDlgCtrlID());
    notify.hdr.code = PSN_KILLACTIVE;
    return sendMessage(page, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LParam>(&notify)) == 0;
}

bool CCoolTabCtrl::OnChildNotify(std::uint32_t message, WParam, LParam lParam, LResult* result) {
    if (message != WM_NOTIFY)
        return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != TCN_SELCHANGING)
        return false;
    // TCN_SELCHANGING carries only the plain header and no target index, so the target is taken
    // from the mouse. A result of 1 makes the system control keep its selection.
    bool allowed = AllowTabChange(tabUnderMouse());
    *result = allowed ? 0 : 1;
    // A sheet's page was asked here already: the sheet need not ask it again. Any other parent
    // hears of an allowed change as usual.
    bool inSheet = dynamic_cast<fw::CPropertySheet*>(FromHandle(GetParent())) != nullptr;
    // True ends the handling with *result as the answer. Only an allowed change outside a sheet
    // returns false.
    return !allowed || inSheet;
}

LResult CCoolTabCtrl::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_MOUSEWHEEL:
        // The wheel never flips pages: a page may have to be asked first.
        return 0;
    case WM_SIZE:
    case WM_MOVE:
        m_faces.clear();
        break;
    // The system control may redraw itself while handling these, over the skinned picture, so they
    // go through defaultQuietly and not the plain default.
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case TCM_SETCURSEL:
    case TCM_INSERTITEMA:
    case TCM_DELETEITEM:
    case TCM_SETITEMA:
        return defaultQuietly(message, wParam, lParam);
    }
    return CTabCtrl::WindowProc(message, wParam, lParam);
}

void CCoolTabCtrl::paint(const CCoolDC& dc, const Rect& client) {
    const CCoolColorScheme& s = scheme();
    m_faces.draw(dc, 0, {client.width(), client.height()},
                 [&](const CCoolDC& f, const Rect& r) {
                     if (s.reflections())
                         f.GradientRect(r, s.GetColor(kBackgroundShadow), s.GetColor(kBackgroundHighlight),
                                        s.GetLightPoint(), false);
                     else
                         f.FillSolidRect(r, s.GetColor(kBackground));
                 },
                 {0, 0});
    if (!GetFont())
        dc.SelectObject(getStockObject(DEFAULT_GUI_FONT));
    if (!buttonStyle())
        dc.Draw3dRect(client, s.GetColor(kBackgroundHighlight), s.GetColor(kBackgroundShadow));
    int selected = GetCurSel();
    Rect tab;
    // There is no count to keep: GetItemRect fails for the index after the last tab, and that ends
    // the loop.
    for (int i = 0; GetItemRect(i, &tab); ++i)
        paintTab(dc, i, tab, i == selected, client);
}

void CCoolTabCtrl::paintTab(const CCoolDC& dc, int index, const Rect& rect, bool selected,
                            const Rect& client) {
    std::string text;
    // Leaves before anything is drawn, so a tab whose text cannot be read shows just the
    // background.
    if (!GetItemText(index, &text, kTextLimit))
        return;
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // The page area under the tab, one pixel inside the control: with a 200 by 100 client and a
    // tab ending at 20, it runs from (1, 20) to (199, 99). It is framed only for the selected tab.
    Rect below{client.left + 1, rect.bottom, client.right - 1, client.bottom - 1};
    if (buttonStyle()) {
        if (s.reflections())
            dc.GradientRect(rect, c(kBackgroundShadow), c(kBackgroundHighlight), s.GetLightPoint(), false);
        else
            dc.FillSolidRect(rect, c(kBackground));
        if (selected) {
            dc.Draw3dRect(rect, c(kBackgroundShadow), c(kBackgroundHighlight));
            dc.Draw3dRect(below, c(kBackgroundShadow), c(kBackgroundHighlight));
        } else {
            dc.Draw3dRect(rect, c(kBackgroundHighlight), c(kBackgroundShadow));
        }
    } else if (selected) {
        // The light sits at the centre of the tab itself, unlike the button style, which uses the
        // scheme's light point.
        if (s.reflections())
            dc.GradientRect(rect, c(kFaceShadow), c(kFace), centreOf(rect), false);
        else
            dc.FillSolidRect(rect, c(kFace));
        dc.Draw3dRect(rect, c(kBackgroundShadow), c(kBackgroundHighlight));
        dc.Draw3dRect(inset(rect, 1, 1), c(kBackgroundShadow), c(kBackgroundHighlight));
        dc.Draw3dRect(below, c(kBackgroundShadow), c(kBackgroundHighlight));
    } else {
        dc.FillSolidRect(rect, c(kFaceShadow));
        dc.Draw3dRect(rect, c(kBackgroundHighlight), c(kBackgroundShadow));
        // The inner frame swaps the colours of the outer one, giving a thin ridge; on the selected
        // tab both frames are sunken alike.
        dc.Draw3dRect(inset(rect, 1, 1), c(kBackgroundShadow), c(kBackgroundHighlight));
    }
    // Tested only after face and frame are drawn, so a disabled tab loses its label but keeps its
    // shape.
    if (m_disabled.contains(index))
        return;
    Rect area = inset(rect, 2, 2);
    const unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (buttonStyle()) {
        if (s.GetRenderMode() & kEmbossedTabs) {
            // Both offset copies must come before the text itself, which then covers all but their
            // one-pixel edges.
            dc.DrawTextIn(offsetRect(area, -1, -1), text, c(kBackgroundShadow), format);
            dc.DrawTextIn(offsetRect(area, 1, 1), text, c(kBackgroundHighlight), format);
        }
        dc.DrawTextIn(area, text, selected ? c(kText) : c(kTextDim), format);
    } else {
        dc.DrawTextIn(area, text, selected ? c(kFaceBright) : c(kFace), format);
    }
}

} // namespace cool
