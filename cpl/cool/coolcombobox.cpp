/*
 * Paints a drop-down combo box in the scheme's colours and gives its list a matching brush.
 * WindowProc offers each message to HandleControlMessage first and sorts out only what that
 * leaves. m_pressed, changed by mouse messages and by the notifications in OnChildNotify, picks
 * one of two cached faces in paint. The list brush is made on first use and dropped when the
 * colours or the kind change.
 */
#include "cpl/cool/coolcombobox.h"

#include "platform/gdi/draw.h"
#include "platform/window/input.h"

namespace cool {

using namespace platform;

CCoolComboBox::CCoolComboBox() : CCoolControl(*this, kHoverTimerId) {}

CCoolComboBox::~CCoolComboBox() {
    // The window is let go before the brush, so no list colour message can still be answered with
    // a deleted handle.
    UnsubclassWindow();
    if (m_listBrush)
        deleteObject(m_listBrush);
}

void CCoolComboBox::SetBackgroundKind(int kind) {
    m_kind = kind;
    // The brush colour depends on the kind, kBackground for 0 and kFaceShadow otherwise, so a
    // brush made for the old kind has to go.
    OnColorsChanged();
}

void CCoolComboBox::OnColorsChanged() {
    if (m_listBrush)
        deleteObject(m_listBrush);
    // Null makes the next list colour message create a fresh brush, and keeps the destructor from
    // deleting the old one twice.
    m_listBrush = nullptr;
    CCoolControl::OnColorsChanged();
}

bool CCoolComboBox::OnChildNotify(std::uint32_t message, WParam wParam, LParam, LResult* result) {
    if (message == WM_COMMAND) {
        std::uint32_t code = hiWord(wParam);
        // The open list can take the mouse, so the button-up may never reach the combo box;
        // closing or choosing releases the pressed look instead.
        if (code == CBN_CLOSEUP || code == CBN_SELCHANGE) {
            m_pressed = false;
            Invalidate(false);
        }
        // False lets the notification go on to the parent, which needs CBN_SELCHANGE to act on the
        // choice.
        return false;
    }
    if (message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLOREDIT)
        return false;
    const CCoolColorScheme& s = scheme();
    bool gradientKind = m_kind == 0;
    ColorRef background = s.GetColor(gradientKind ? kBackground : kFaceShadow);
    // The system does not delete a brush returned for these messages, so one is kept and reused.
    // The text background set below is the same colour, or the text would stand in boxes of
    // another shade.
    if (!m_listBrush)
        m_listBrush = createSolidBrush(background);
    auto dc = reinterpret_cast<DcHandle>(wParam);
    setTextColor(dc, s.GetColor(gradientKind ? kText : kFaceBright));
    setBkColor(dc, background);
    *result = reinterpret_cast<LResult>(m_listBrush);
    return true;
}

LResult CCoolComboBox::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_LBUTTONDOWN:
        // Set before the default handling, so that a paint during it already shows the pressed
        // face.
        m_pressed = true;
        return defaultQuietly(message, wParam, lParam);
    case WM_LBUTTONUP:
        m_pressed = false;
        return defaultQuietly(message, wParam, lParam);
    case WM_SIZE:
        // The cached faces were drawn for the old client size.
        m_faces.clear();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_KEYDOWN:
    case CB_SETCURSEL:
    case CB_RESETCONTENT:
        return defaultQuietly(message, wParam, lParam);
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

void CCoolComboBox::paint(const CCoolDC& dc, const Rect& client) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // The cache tells faces apart by the pressed state, so this function may use only that, the
    // size, the kind and the scheme. Focus, hover, enabled state and text change on their own and
    // are drawn on top afterwards.
    m_faces.draw(dc, m_pressed ? 1 : 0, {client.width(), client.height()},
                 [&](const CCoolDC& f, const Rect& r) {
                     if (!s.reflections())
                         f.FillSolidRect(r, m_kind == 0 ? c(kBackground) : c(kFace));
                     else if (m_kind == 0)
                         f.GradientRect(r, c(kBackgroundShadow), c(kBackgroundHighlight), s.GetLightPoint(),
                                        false);
                     else
                         f.GradientRect(r, c(kFaceShadow), c(kFace), centreOf(r), false);
                     Rect field = inset(r, 2, 2);
                     ColorRef edge = m_pressed ? c(kFace) : c(kFaceShadow);
                     ColorRef centre = m_pressed ? c(kFaceBright) : c(kFace);
                     if (s.reflections())
                         f.GradientRect(field, edge, centre, centreOf(field), false);
                     else
                         f.FillSolidRect(field, centre);
                 },
                 {0, 0});
    if (getFocus() == m_hWnd)
        dc.Draw3dRect(client, c(kFaceBright), c(kFace));
    else
        dc.Draw3dRect(client, c(kBackgroundShadow), c(kBackgroundHighlight));
    bool enabled = IsWindowEnabled();
    // The drop-down arrow: a small triangle in the text colour at the right.
    int arrow = client.height() - 4;
    Rect button{client.right - arrow - 1, 2, client.right - 1, 2 + arrow};
    Point mid = centreOf(button);
    int half = std::max(arrow / 5, 2);
    // For a client height of 20, arrow is 16 and half is 3, so the points lie at (-3, -1), (4, -1)
    // and (0, 2) from the middle. With the null pen GDI leaves out the right and bottom edges,
    // which the added ones make up for.
    Point triangle[3] = {{mid.x - half, mid.y - half / 2},
                         {mid.x + half + 1, mid.y - half / 2},
                         {mid.x, mid.y + half / 2 + 1}};
    fw::CGdiObject brush(createSolidBrush(enabled ? c(kText) : c(kTextDim)));
    GdiHandle oldBrush = dc.SelectObject(brush.get());
    GdiHandle oldPen = dc.SelectObject(getStockObject(NULL_PEN));
    polygon(dc.handle(), triangle);
    // Both old objects go back before brush leaves scope, as GDI does not delete an object still
    // selected into a device context.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // Disabled wins over hot, so a disabled box does not light up under the mouse.
    ColorRef text = !enabled ? c(kTextDim) : isHot() ? c(kTextBright) : c(kText);
    int selected = GetCurSel();
    dc.DrawTextIn({client.left + 6, client.top, client.right - arrow - 4, client.bottom},
                  selected >= 0 ? GetLBText(selected) : std::string(), text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

} // namespace cool
