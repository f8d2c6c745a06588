/*
 * Gives a property sheet built by the system its skinned controls and makes sheet and pages look
 * like one surface. positionIn supplies the offset with which a page copies the sheet's background
 * and moves the sheet's light point into its own coordinates. In both classes messages go to the
 * container handling before the framework's. The sheet's OnInitDialog replaces the controls before
 * it passes the colours on, so the new ones receive them too.
 */
#include "cpl/cool/coolpropertysheet.h"

#include "cpl/cool/cooldialog.h"

#include "platform/propsheet/propsheet.h"

namespace cool {

using namespace platform;

namespace {

// Where `child` lies in `container`'s client area.
Point positionIn(Hwnd container, Hwnd child) {
    // The child's client corner is taken by way of the screen: a child at (130, 90) there and a
    // container at (100, 50) give (30, 40).
    Point corner{0, 0};
    clientToScreen(child, &corner);
    screenToClient(container, &corner);
    return corner;
}

} // namespace

CCoolPropertyPage::CCoolPropertyPage(std::vector<std::uint8_t> dialogTemplate, std::string caption)
    : CPropertyPage(std::move(dialogTemplate), std::move(caption)),
      CCoolContainer(static_cast<fw::CWindow&>(*this)) {}

LResult CCoolPropertyPage::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleContainerMessage(message, wParam, lParam, &result))
        return result;
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

bool CCoolPropertyPage::OnNotify(WParam wParam, LParam lParam, LResult* result) {
    if (CPropertyPage::OnNotify(wParam, lParam, result))
        return true;
    // A kill-active notification that is not the sheet's: the page stays.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != PSN_KILLACTIVE)
        return false;
    *result = 1;
    return true;
}

void CCoolPropertyPage::paintBackground(const CCoolDC& dc, const Rect& client) {
    auto* sheet = dynamic_cast<CCoolPropertySheet*>(FromHandle(GetParent()));
    GdiHandle under = sheet ? sheet->background() : nullptr;
    // In a sheet of another class, or while the sheet has no background bitmap, the page paints
    // itself like an ordinary container.
    if (!under) {
        CCoolContainer::paintBackground(dc, client);
        return;
    }
    Point at = positionIn(GetParent(), m_hWnd);
    fw::CBitmapDC source = fw::CBitmapDC::adopting(under);
    dc.BitBlt(0, 0, client.width(), client.height(), source, at.x, at.y);
}

// The system may create a page's window only when the page is first shown, after the sheet has
// passed its colours on, so the page fetches them itself.
bool CCoolPropertyPage::OnInitDialog() {
    bool focus = CPropertyPage::OnInitDialog();
    TakeParentColors(scheme(), GetParent());
    if (auto* sheet = dynamic_cast<CCoolPropertySheet*>(FromHandle(GetParent()))) {
        Point light = sheet->scheme().GetLightPoint();
        Point at = positionIn(GetParent(), m_hWnd);
        // A light at (100, 20) in the sheet and a page at (10, 30) give (90, -10); the point may
        // well lie outside the page. It is set before the controls get their colours, which are
        // derived from this scheme.
        scheme().SetLightPoint({light.x - at.x, light.y - at.y});
    }
    ApplyColorsToChildren();
    return focus;
}

CCoolPropertySheet::CCoolPropertySheet(std::string caption, fw::CWindow* parent, int startPage)
    : CPropertySheet(std::move(caption), parent, startPage),
      CCoolContainer(static_cast<fw::CWindow&>(*this)) {}

// Members are destroyed after this body has run, so m_tabs and m_buttons still exist while their
// windows go.
CCoolPropertySheet::~CCoolPropertySheet() {
    // The window and the controls it owns go before the objects that subclass them.
    if (IsWindow())
        destroyWindow(m_hWnd);
}

LResult CCoolPropertySheet::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleContainerMessage(message, wParam, lParam, &result))
        return result;
    return CPropertySheet::WindowProc(message, wParam, lParam);
}

bool CCoolPropertySheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    if (!IsWizard())
        m_tabs.SubclassWindow(GetTabControl());
    for (int id : {IDOK, IDCANCEL, kApplyId, kHelpId})
        replaceButton(id);
    if (IsWizard())
        for (int id : {kNextId, kBackId, kFinishId})
            replaceButton(id);
    ApplyColorsToChildren();
    return true;
}

// Everything the new button needs is read from the old one before that is destroyed, and the old
// one goes before the new one is created, so two controls never hold the id at once.
void CCoolPropertySheet::replaceButton(int id) {
    Hwnd plain = GetDlgItem(id);
    if (!plain)
        return;
    Rect r;
    getWindowRect(plain, &r);
    Point corner = positionIn(m_hWnd, plain);
    auto style = static_cast<std::uint32_t>(getWindowLong(plain, GWL_STYLE));
    char text[64] = {};
    getWindowText(plain, text, sizeof text);
    // A control does not own the font it was given, so the handle can pass to the replacement
    // after the old button is gone.
    auto font = reinterpret_cast<GdiHandle>(sendMessage(plain, WM_GETFONT, 0, 0));
    bool enabled = isWindowEnabled(plain);
    // This is false while the sheet itself is still hidden, even for a button that has WS_VISIBLE,
    // which is why the style is tested below as well.
    bool shown = isWindowVisible(plain);
    destroyWindow(plain);
    auto button = std::make_unique<CCoolButton>();
    // The low byte of a button's style holds its type, so a default push button stays one.
    std::uint32_t kind = style & 0xFF;
    if (!button->Create(0, WC_BUTTON, text, WS_CHILD | WS_TABSTOP | kind,
                        {corner.x, corner.y, corner.x + r.width(), corner.y + r.height()}, m_hWnd, id))
        return;
    button->SetFont(font, false);
    button->EnableWindow(enabled);
    // The replacement shows as the system's button did (a sheet shows only the buttons it uses).
    if (shown || (style & WS_VISIBLE))
        button->ShowWindow(SW_SHOWNA);
    // The object must live as long as its window, so the sheet keeps it until its own destruction.
    m_buttons.push_back(std::move(button));
}

void CCoolPropertySheet::ApplyColorsToChildren() {
    const CCoolColorScheme& s = scheme();
    Rect client = GetClientRect();
    Point light = s.GetLightPoint();
    // The walk covers direct children only; the controls on a page are reached through the page.
    for (Hwnd child = getWindow(m_hWnd, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        Point at = positionIn(m_hWnd, child);
        // Pages continue the sheet's background: the sheet's own light point, in their coordinates.
        if (dynamic_cast<CCoolPropertyPage*>(FromHandle(child))) {
            GiveColorSet(child, s, {light.x - at.x, light.y - at.y});
            continue;
        }
        Rect r;
        getWindowRect(child, &r);
        Rect inSheet{at.x, at.y, at.x + r.width(), at.y + r.height()};
        GiveColorSet(child, s, childLightPoint(inSheet, client.width(), client.height(), light));
    }
}

} // namespace cool
