#include "platform/controls/button.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/group.h"
#include "platform/controls/label.h"
#include "platform/controls/ownerdraw.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

namespace platform::controls {

namespace {

constexpr int kBoxSize = 13;

class Button {
public:
    Button(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    std::uint32_t type() const { return styleOf(m_hwnd) & BS_TYPEMASK; }
    bool isCheck() const {
        std::uint32_t t = type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool isRadio() const { return type() == BS_RADIOBUTTON || type() == BS_AUTORADIOBUTTON; }
    bool isPush() const { return type() == BS_PUSHBUTTON || type() == BS_DEFPUSHBUTTON; }
    LResult dialogCode() const;
    void setPushed(bool pushed);
    void press();
    void release(bool inside);
    void click();
    void setCheck(std::uint32_t check);
    void paint();
    void paintPush(DcHandle dc, const Rect& client, bool pushed);
    void paintCheck(DcHandle dc, const Rect& client);
    void paintGroup(DcHandle dc, const Rect& client);
    void paintOwner(DcHandle dc, const Rect& client, std::uint32_t action);
    unsigned textFormat(unsigned fallback) const;
    void notifyFocus(std::uint32_t code);

    Hwnd m_hwnd;
    CommonMessages m_common{m_hwnd, kKeepsFont | kRedrawsOnEnable | kRedrawsOnText};
    std::uint32_t m_check = BST_UNCHECKED;
    bool m_pushed = false;
    bool m_tracking = false; // the left button or Space is down on the button
    GdiHandle m_image = nullptr;
};

LResult Button::dialogCode() const {
    switch (type()) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    }
    return DLGC_BUTTON;
}

void Button::setPushed(bool pushed) {
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    redraw(m_hwnd);
}

void Button::press() {
    m_tracking = true;
    setCapture(m_hwnd);
    setPushed(true);
}

void Button::release(bool inside) {
    if (!m_tracking)
        return;
    m_tracking = false;
    bool wasPushed = m_pushed;
    setPushed(false);
    if (getCapture() == m_hwnd)
        releaseCapture();
    if (wasPushed && inside)
        click();
}

// What a click does: the automatic kinds change their check, then the parent hears of it.
void Button::click() {
    switch (type()) {
    case BS_AUTOCHECKBOX:
        setCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        setCheck((m_check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        setCheck(BST_CHECKED);
        uncheckOtherRadios(m_hwnd);
        break;
    }
    notifyParentCommand(m_hwnd, BN_CLICKED);
}

void Button::setCheck(std::uint32_t check) {
    std::uint32_t limit = (type() == BS_3STATE || type() == BS_AUTO3STATE) ? 2 : 1;
    check = check > limit ? limit : check;
    if (m_check == check)
        return;
    m_check = check;
    // A checked radio button is the one the dialog's Tab lands on in its group.
    if (isRadio()) {
        std::uint32_t style = styleOf(m_hwnd);
        setWindowLong(m_hwnd, GWL_STYLE, check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
    redraw(m_hwnd);
}

void Button::notifyFocus(std::uint32_t code) {
    if (styleOf(m_hwnd) & BS_NOTIFY)
        notifyParentCommand(m_hwnd, code);
}

unsigned Button::textFormat(unsigned fallback) const {
    std::uint32_t style = styleOf(m_hwnd);
    unsigned format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_CENTER) {
    case BS_LEFT:
        format |= DT_LEFT;
        break;
    case BS_RIGHT:
        format |= DT_RIGHT;
        break;
    case BS_CENTER:
        format |= DT_CENTER;
        break;
    default:
        format |= fallback;
    }
    switch (style & BS_VCENTER) {
    case BS_TOP:
        format |= DT_TOP;
        break;
    case BS_BOTTOM:
        format |= DT_BOTTOM;
        break;
    default:
        format |= DT_VCENTER;
    }
    return format;
}

void Button::paintPush(DcHandle dc, const Rect& client, bool pushed) {
    bool isDefault = type() == BS_DEFPUSHBUTTON;
    Rect r = client;
    fillRect(dc, r, controlColors(m_hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE));
    if (isDefault || pushed) {
        frameRect(dc, r, sysColorBrush(COLOR_WINDOWFRAME));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (pushed) {
        frameRect(dc, r, sysColorBrush(COLOR_BTNSHADOW));
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    } else {
        drawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    Rect text = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (pushed)
        text = offsetRect(text, 1, 1);
    setTextColor(dc, sysColor(COLOR_BTNTEXT));
    drawLabel(dc, textOf(m_hwnd), text, textFormat(DT_CENTER), !enabled(m_hwnd));
    if (hasFocus(m_hwnd)) {
        Rect focus = {client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
        drawFocusRect(dc, focus);
    }
}

void Button::paintCheck(DcHandle dc, const Rect& client) {
    if (styleOf(m_hwnd) & BS_PUSHLIKE) {
        paintPush(dc, client, m_pushed || m_check != BST_UNCHECKED);
        return;
    }
    GdiHandle brush = controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    fillRect(dc, client, brush);
    bool leftText = styleOf(m_hwnd) & BS_LEFTTEXT;
    int boxTop = client.top + (client.height() - kBoxSize) / 2;
    int boxLeft = leftText ? client.right - kBoxSize : client.left;
    Rect box{boxLeft, boxTop, boxLeft + kBoxSize, boxTop + kBoxSize};
    std::uint32_t state = isRadio() ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    state |= m_check ? DFCS_CHECKED : 0;
    state |= m_pushed ? DFCS_PUSHED : 0;
    state |= enabled(m_hwnd) ? 0 : DFCS_INACTIVE;
    drawFrameControl(dc, box, DFC_BUTTON, state);
    Rect text = leftText ? Rect{client.left, client.top, box.left - 4, client.bottom}
                         : Rect{box.right + 4, client.top, client.right, client.bottom};
    Rect covered = drawLabel(dc, textOf(m_hwnd), text, textFormat(DT_LEFT), !enabled(m_hwnd));
    if (hasFocus(m_hwnd) && !textOf(m_hwnd).empty()) {
        Rect focus{covered.left - 1, covered.top - 1, covered.right + 1, covered.bottom + 1};
        drawFocusRect(dc, intersectRect(focus, client));
    }
}

void Button::paintGroup(DcHandle dc, const Rect& client) {
    GdiHandle brush = controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    TextMetric metrics;
    getTextMetrics(dc, metrics);
    Rect frame = client;
    frame.top += metrics.tmHeight / 2;
    drawEdge(dc, frame, EDGE_ETCHED, BF_RECT);
    std::string text = textOf(m_hwnd);
    if (text.empty())
        return;
    Size size;
    getTextExtentPoint32(dc, stripMnemonic(text), size);
    Rect label{client.left + 8, client.top, client.left + 8 + size.cx + 2, client.top + metrics.tmHeight};
    std::uint32_t align = styleOf(m_hwnd) & BS_CENTER;
    if (align == BS_CENTER)
        label = offsetRect(label, (client.width() - 16 - label.width()) / 2, 0);
    else if (align == BS_RIGHT)
        label = offsetRect(label, client.width() - 16 - label.width(), 0);
    fillRect(dc, label, brush);
    Rect inside{label.left + 1, label.top, label.right, label.bottom};
    drawLabel(dc, text, inside, DT_LEFT | DT_SINGLELINE | DT_TOP, !enabled(m_hwnd));
}

void Button::paintOwner(DcHandle dc, const Rect& client, std::uint32_t action) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<std::uint32_t>(getDlgCtrlID(m_hwnd));
    item.itemAction = action;
    item.itemState = (m_pushed ? ODS_SELECTED : 0) | (enabled(m_hwnd) ? 0 : ODS_DISABLED) |
                     (hasFocus(m_hwnd) ? ODS_FOCUS : 0);
    item.hwndItem = m_hwnd;
    item.hDC = dc;
    item.rcItem = client;
    // The parent's colours reach the DC first, as the system's owner-drawn buttons do.
    controlColors(m_hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
    if (Hwnd parent = getParent(m_hwnd))
        sendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LParam>(&item));
}

void Button::paint() {
    PaintPass pass(m_hwnd, m_common.font());
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    if (type() == BS_OWNERDRAW)
        paintOwner(dc, client, ODA_DRAWENTIRE);
    else if (type() == BS_GROUPBOX)
        paintGroup(dc, client);
    else if (isCheck() || isRadio())
        paintCheck(dc, client);
    else
        paintPush(dc, client, m_pushed);
}

bool pointInside(Hwnd hwnd, LParam lParam) {
    Rect client = clientRectOf(hwnd);
    Point p{xOfLParam(lParam), yOfLParam(lParam)};
    return p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
}

LResult Button::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return dialogCode();
    case WM_NCHITTEST:
        return type() == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_PAINT:
        paint();
        return 0;
    case WM_LBUTTONDBLCLK:
        if (isRadio() || type() == BS_OWNERDRAW || (styleOf(m_hwnd) & BS_NOTIFY)) {
            notifyParentCommand(m_hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type() == BS_GROUPBOX)
            return 0;
        setFocus(m_hwnd);
        press();
        return 0;
    case WM_MOUSEMOVE:
        if (m_tracking && getCapture() == m_hwnd)
            setPushed(pointInside(m_hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        release(pointInside(m_hwnd, lParam));
        return 0;
    case WM_CAPTURECHANGED:
        if (m_tracking && static_cast<Hwnd>(lParam) != m_hwnd) {
            m_tracking = false;
            setPushed(false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !m_tracking && type() != BS_GROUPBOX)
            press();
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE)
            release(true);
        return 0;
    case WM_CHAR:
        if (type() == BS_AUTOCHECKBOX && (wParam == '+' || wParam == '=' || wParam == '-')) {
            std::uint32_t wanted = wParam == '-' ? BST_UNCHECKED : BST_CHECKED;
            if (m_check != wanted) {
                setCheck(wanted);
                notifyParentCommand(m_hwnd, BN_CLICKED);
            }
        }
        return 0;
    case WM_SETFOCUS:
        redraw(m_hwnd);
        notifyFocus(BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (m_tracking)
            release(false);
        redraw(m_hwnd);
        notifyFocus(BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK:
        return (isCheck() || isRadio()) ? m_check : 0;
    case BM_SETCHECK:
        if (isCheck() || isRadio())
            setCheck(static_cast<std::uint32_t>(wParam));
        return 0;
    case BM_GETSTATE:
        return ((isCheck() || isRadio()) ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) |
               (hasFocus(m_hwnd) ? BST_FOCUS : 0);
    case BM_SETSTATE:
        setPushed(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        std::uint32_t style = styleOf(m_hwnd);
        setWindowLong(m_hwnd, GWL_STYLE,
                      (style & ~BS_TYPEMASK) | (static_cast<std::uint32_t>(wParam) & BS_TYPEMASK));
        if (lParam)
            redraw(m_hwnd);
        return 0;
    }
    case BM_CLICK:
        // A press and a release as if by the mouse, which a disabled button takes too.
        if (type() != BS_GROUPBOX) {
            m_tracking = true;
            m_pushed = true;
            release(true);
        }
        return 0;
    case BM_SETIMAGE: {
        GdiHandle previous = m_image;
        m_image = reinterpret_cast<GdiHandle>(lParam);
        redraw(m_hwnd);
        return reinterpret_cast<LResult>(previous);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LResult>(m_image);
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerButton() {
    registerControlClass(WC_BUTTON, &controlProc<Button>, CS_DBLCLKS);
}

} // namespace platform::controls
