#include "platform/controls/combobox.h"

#include "platform/controls/combolist.h"
#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/listbox.h"
#include "platform/controls/ownerdraw.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

#include <algorithm>
#include <strings.h>

namespace platform::controls {

bool isComboList(Hwnd hwnd) {
    char name[16];
    return getClassName(hwnd, name, sizeof name) && strcasecmp(name, kComboListClass) == 0;
}

namespace {

constexpr int kButtonWidth = 16;

class ComboBox {
public:
    ComboBox(Hwnd hwnd, const CreateStruct& create) : m_hwnd(hwnd), m_droppedHeight(create.height) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    int fieldHeight() const { return lineHeight(m_common.font()) + 8; }
    LResult list(std::uint32_t message, WParam wParam = 0, LParam lParam = 0) const {
        return sendMessage(m_list, message, wParam, lParam);
    }
    int selected() const { return static_cast<int>(list(LB_GETCURSEL)); }
    void create();
    void drop();
    void close(bool chosen);
    void chooseBy(int index, bool notifyEnd);
    void keyDown(std::uint32_t vk);
    Rect droppedRect() const;
    void paint();
    void paintField(DcHandle dc, const Rect& field);
    LResult itemMessage(std::uint32_t message, WParam wParam, LParam lParam);

    Hwnd m_hwnd;
    Hwnd m_list = 0;
    int m_droppedHeight;
    bool m_dropped = false;
    bool m_pressed = false;
    CommonMessages m_common{m_hwnd, kKeepsFont | kRedrawsOnEnable};
};

void ComboBox::create() {
    std::uint32_t style = styleOf(m_hwnd);
    // The scroll bars a combo box is given are its list's; the box itself has none.
    setWindowLong(m_hwnd, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
    std::uint32_t listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    m_list = createWindowEx(WS_EX_TOOLWINDOW, kComboListClass, "", listStyle, 0, 0, 10, 10, m_hwnd, 0,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_hwnd)));
    // The window keeps the field's height; the height it was made with is the open list's.
    Rect outer;
    getWindowRect(m_hwnd, &outer);
    setWindowPos(m_hwnd, 0, 0, 0, outer.width(), fieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect ComboBox::droppedRect() const {
    Rect outer;
    getWindowRect(m_hwnd, &outer);
    int height = std::max(m_droppedHeight - outer.height(), static_cast<int>(list(LB_GETITEMHEIGHT)) + 2);
    return {outer.left, outer.bottom, outer.right, outer.bottom + height};
}

void ComboBox::drop() {
    if (m_dropped || !m_list)
        return;
    notifyParentCommand(m_hwnd, CBN_DROPDOWN);
    Rect r = droppedRect();
    setWindowPos(m_list, 0, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    showWindow(m_list, SW_SHOWNA);
    list(LB_SETTOPINDEX, static_cast<WParam>(std::max(selected(), 0)));
    m_dropped = true;
    setCapture(m_list);
    redraw(m_hwnd);
}

void ComboBox::close(bool chosen) {
    if (!m_dropped)
        return;
    m_dropped = false;
    if (getCapture() == m_list)
        releaseCapture();
    showWindow(m_list, SW_HIDE);
    notifyParentCommand(m_hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notifyParentCommand(m_hwnd, CBN_CLOSEUP);
    redraw(m_hwnd);
}

void ComboBox::chooseBy(int index, bool notifyEnd) {
    int before = selected();
    list(LB_SETCURSEL, static_cast<WParam>(index));
    redraw(m_hwnd);
    if (selected() != before || notifyEnd)
        notifyParentCommand(m_hwnd, CBN_SELCHANGE);
}

void ComboBox::keyDown(std::uint32_t vk) {
    bool alt = getKeyState(VK_MENU) & 0x8000;
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (m_dropped)
            close(true);
        else
            drop();
        return;
    }
    if (m_dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        close(vk == VK_RETURN);
        return;
    }
    int count = static_cast<int>(list(LB_GETCOUNT));
    if (count == 0)
        return;
    int current = selected();
    int target = current;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        target = std::max(current - 1, 0);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = std::min(current + 1, count - 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    default:
        return;
    }
    if (target == current)
        return;
    // A closed list's choice is made at once: the end of the choice comes first.
    if (!m_dropped)
        notifyParentCommand(m_hwnd, CBN_SELENDOK);
    chooseBy(target, false);
}

void ComboBox::paintField(DcHandle dc, const Rect& field) {
    int index = selected();
    bool focused = hasFocus(m_hwnd) && !m_dropped;
    if (styleOf(m_hwnd) & CBS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<std::uint32_t>(getDlgCtrlID(m_hwnd));
        item.itemID = static_cast<std::uint32_t>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                         (enabled(m_hwnd) ? 0 : ODS_DISABLED);
        item.hwndItem = m_hwnd;
        item.hDC = dc;
        item.rcItem = field;
        item.itemData = static_cast<std::uintptr_t>(list(LB_GETITEMDATA, static_cast<WParam>(index)));
        sendMessage(getParent(m_hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LParam>(&item));
        return;
    }
    if (focused) {
        fillRect(dc, field, sysColorBrush(COLOR_HIGHLIGHT));
        setTextColor(dc, sysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (index >= 0) {
        auto length = static_cast<std::size_t>(list(LB_GETTEXTLEN, static_cast<WParam>(index)));
        std::string text(length + 1, '\0');
        list(LB_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(text.data()));
        text.resize(length);
        Rect r{field.left + 2, field.top, field.right, field.bottom};
        setBkMode(dc, TRANSPARENT);
        drawText(dc, text, r, DT_SINGLELINE | DT_VCENTER);
    }
    if (focused)
        drawFocusRect(dc, field);
}

void ComboBox::paint() {
    PaintPass pass(m_hwnd, m_common.font());
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    Rect r = client;
    drawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // A disabled field is drawn as a static's, on the button face.
    GdiHandle brush = enabled(m_hwnd) ? controlColors(m_hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW)
                                      : controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    fillRect(dc, r, brush);
    Rect button{r.right - kButtonWidth, r.top, r.right, r.bottom};
    std::uint32_t state = DFCS_SCROLLCOMBOBOX | (m_pressed ? DFCS_PUSHED | DFCS_FLAT : 0) |
                          (enabled(m_hwnd) ? 0 : DFCS_INACTIVE);
    drawFrameControl(dc, button, DFC_SCROLL, state);
    Rect field{r.left + 1, r.top + 1, button.left - 1, r.bottom - 1};
    paintField(dc, field);
}

LResult ComboBox::itemMessage(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case CB_ADDSTRING:
        return list(LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return list(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return list(LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        list(LB_RESETCONTENT);
        redraw(m_hwnd);
        return CB_OKAY;
    case CB_GETCOUNT:
        return list(LB_GETCOUNT);
    case CB_GETCURSEL:
        return selected();
    case CB_SETCURSEL: {
        LResult result = list(LB_SETCURSEL, wParam);
        redraw(m_hwnd);
        return result;
    }
    case CB_GETLBTEXT:
        return list(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return list(LB_GETTEXTLEN, wParam);
    case CB_GETITEMDATA:
        return list(LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA:
        return list(LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return list(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return list(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        LResult found = list(LB_SELECTSTRING, wParam, lParam);
        redraw(m_hwnd);
        return found;
    }
    case CB_GETITEMHEIGHT:
        return static_cast<std::int32_t>(wParam) == -1 ? fieldHeight() - 6 : list(LB_GETITEMHEIGHT);
    case CB_SETITEMHEIGHT:
        return list(LB_SETITEMHEIGHT, 0, lParam);
    }
    return CB_ERR;
}

LResult ComboBox::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT && message != CB_SHOWDROPDOWN &&
        message != CB_GETDROPPEDCONTROLRECT && message != CB_GETDROPPEDSTATE)
        return itemMessage(message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        create();
        return 0;
    case WM_DESTROY:
        if (m_list)
            destroyWindow(m_list);
        m_list = 0;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
    case WM_PAINT:
        paint();
        return 0;
    case WM_SETFOCUS:
        redraw(m_hwnd);
        notifyParentCommand(m_hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        close(false);
        redraw(m_hwnd);
        notifyParentCommand(m_hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        setFocus(m_hwnd);
        if (m_dropped) {
            close(false);
        } else {
            drop();
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        keyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_CHAR:
        if (wParam >= 0x20) {
            LResult found = list(LB_FINDSTRING, static_cast<WParam>(selected()),
                                 reinterpret_cast<LParam>(std::string(1, static_cast<char>(wParam)).c_str()));
            if (found >= 0 && found != selected())
                chooseBy(static_cast<int>(found), false);
        }
        return 0;
    case kComboListChosen:
        if (static_cast<std::intptr_t>(wParam) >= 0)
            notifyParentCommand(m_hwnd, CBN_SELCHANGE);
        close(true);
        return 0;
    case kComboListCancelled:
        close(false);
        return 0;
    case CB_SHOWDROPDOWN:
        if (wParam)
            drop();
        else
            close(false);
        return 1;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The box's text is its selected item's.
        int index = selected();
        auto length =
            index >= 0 ? static_cast<std::size_t>(list(LB_GETTEXTLEN, static_cast<WParam>(index))) : 0;
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LResult>(length);
        if (!lParam || wParam == 0)
            return 0;
        std::string text(length + 1, '\0');
        if (index >= 0)
            list(LB_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(text.data()));
        text.resize(length);
        return static_cast<LResult>(copyText(text, reinterpret_cast<char*>(lParam), wParam));
    }
    case CB_GETDROPPEDSTATE:
        return m_dropped ? 1 : 0;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam)
            *reinterpret_cast<Rect*>(lParam) = droppedRect();
        return 1;
    case WM_SETFONT:
        m_common.setFont(wParam);
        if (m_list)
            sendMessage(m_list, WM_SETFONT, wParam, 0);
        if (lParam)
            redraw(m_hwnd);
        return 0;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerComboBox() {
    registerControlClass(WC_COMBOBOX, &controlProc<ComboBox>, CS_DBLCLKS);
}

} // namespace platform::controls
