#include "platform/controls/listbox.h"

#include "platform/controls/combolist.h"
#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/listbox_items.h"
#include "platform/controls/ownerdraw.h"
#include "platform/controls/scrollbar.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

class ListBox {
public:
    ListBox(Hwnd hwnd, const CreateStruct& create)
        : m_hwnd(hwnd), m_combo(reinterpret_cast<std::uintptr_t>(create.createParams) && isComboList(hwnd)
                                    ? static_cast<Hwnd>(reinterpret_cast<std::uintptr_t>(create.createParams))
                                    : 0) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    bool hasStrings() const {
        std::uint32_t style = styleOf(m_hwnd);
        return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
    }
    bool ownerDraw() const { return styleOf(m_hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool notifies() const { return m_combo == 0 && (styleOf(m_hwnd) & LBS_NOTIFY); }
    int itemHeight() const;
    int visibleCount() const { return std::max(clientRectOf(m_hwnd).height() / itemHeight(), 1); }
    LResult add(int index, LParam lParam, bool sorted);
    bool select(int index);
    void setTop(int top);
    void ensureVisible(int index);
    void updateScrollBar();
    int itemAt(Point p) const;
    void keyDown(std::uint32_t vk);
    void paint();
    void paintItem(DcHandle dc, int index, const Rect& rect);
    void measure();
    // Without LBS_NOINTEGRALHEIGHT a list shows whole items only: its height shrinks to fit them.
    void fitIntegralHeight();
    Hwnd drawOwner() const { return m_combo ? getParent(m_combo) : getParent(m_hwnd); }
    void notify(std::uint32_t code) {
        if (notifies())
            notifyParentCommand(m_hwnd, code);
    }

    Hwnd m_hwnd;
    Hwnd m_combo; // the combo box this list drops down from
    ListItems m_items;
    int m_selected = -1;
    int m_top = 0;
    int m_height = 0; // 0: the font's height
    bool m_tracking = false;
    CommonMessages m_common{m_hwnd, kKeepsFont | kRedrawsOnEnable};
};

int ListBox::itemHeight() const {
    return m_height > 0 ? m_height : lineHeight(m_common.font());
}

void ListBox::measure() {
    if (!ownerDraw())
        return;
    MEASUREITEMSTRUCT item;
    item.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
    item.CtlID = static_cast<std::uint32_t>(getDlgCtrlID(m_combo ? m_combo : m_hwnd));
    item.itemHeight = static_cast<std::uint32_t>(lineHeight(m_common.font()));
    item.itemWidth = static_cast<std::uint32_t>(clientRectOf(m_hwnd).width());
    if (Hwnd owner = drawOwner())
        sendMessage(owner, WM_MEASUREITEM, item.CtlID, reinterpret_cast<LParam>(&item));
    m_height = static_cast<int>(item.itemHeight);
}

void ListBox::fitIntegralHeight() {
    if (m_combo || (styleOf(m_hwnd) & LBS_NOINTEGRALHEIGHT))
        return;
    Rect outer, client;
    getWindowRect(m_hwnd, &outer);
    getClientRect(m_hwnd, &client);
    int frame = outer.height() - client.height();
    int fitted = std::max(client.height() / itemHeight(), 1) * itemHeight();
    if (fitted + frame != outer.height())
        setWindowPos(m_hwnd, 0, 0, 0, outer.width(), fitted + frame,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LResult ListBox::add(int index, LParam lParam, bool sorted) {
    ListItem item;
    if (hasStrings())
        item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    else
        item.data = static_cast<std::uintptr_t>(lParam);
    if (sorted && hasStrings() && (styleOf(m_hwnd) & LBS_SORT))
        index = m_items.sortedPosition(item.text);
    int at = m_items.insert(index, std::move(item));
    if (at < 0)
        return LB_ERR;
    if (m_selected >= at)
        ++m_selected;
    updateScrollBar();
    redraw(m_hwnd);
    return at;
}

bool ListBox::select(int index) {
    if (!m_items.valid(index))
        index = -1;
    if (index == m_selected)
        return false;
    m_selected = index;
    ensureVisible(index);
    redraw(m_hwnd);
    return true;
}

void ListBox::setTop(int top) {
    top = std::clamp(top, 0, std::max(m_items.count() - visibleCount(), 0));
    if (top == m_top)
        return;
    m_top = top;
    updateScrollBar();
    redraw(m_hwnd);
}

void ListBox::ensureVisible(int index) {
    if (index < 0)
        return;
    if (index < m_top)
        setTop(index);
    else if (index >= m_top + visibleCount())
        setTop(index - visibleCount() + 1);
}

void ListBox::updateScrollBar() {
    if (hasVerticalBar(m_hwnd))
        setVerticalBar(m_hwnd, std::max(m_items.count() - 1, 0), visibleCount(), m_top);
}

int ListBox::itemAt(Point p) const {
    Rect client = clientRectOf(m_hwnd);
    if (p.x < 0 || p.x >= client.right || p.y < 0 || p.y >= client.bottom)
        return -1;
    int index = m_top + p.y / itemHeight();
    return m_items.valid(index) ? index : -1;
}

void ListBox::keyDown(std::uint32_t vk) {
    if (m_items.count() == 0)
        return;
    int target = m_selected;
    int page = visibleCount();
    switch (vk) {
    case VK_UP:
        target = std::max(m_selected - 1, 0);
        break;
    case VK_DOWN:
        target = std::min(m_selected + 1, m_items.count() - 1);
        break;
    case VK_PRIOR:
        target = std::max(m_selected - page + 1, 0);
        break;
    case VK_NEXT:
        target = std::min(std::max(m_selected, 0) + page - 1, m_items.count() - 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = m_items.count() - 1;
        break;
    case VK_RETURN:
        if (m_combo)
            sendMessage(m_combo, kComboListChosen, static_cast<WParam>(m_selected), 0);
        return;
    case VK_ESCAPE:
        if (m_combo)
            sendMessage(m_combo, kComboListCancelled, 0, 0);
        return;
    default:
        return;
    }
    if (select(target))
        notify(LBN_SELCHANGE);
}

void ListBox::paintItem(DcHandle dc, int index, const Rect& rect) {
    bool selected = index == m_selected;
    if (ownerDraw()) {
        DRAWITEMSTRUCT item;
        item.CtlType = m_combo ? ODT_COMBOBOX : ODT_LISTBOX;
        item.CtlID = static_cast<std::uint32_t>(getDlgCtrlID(m_combo ? m_combo : m_hwnd));
        item.itemID = static_cast<std::uint32_t>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (selected ? ODS_SELECTED : 0) | (enabled(m_hwnd) ? 0 : ODS_DISABLED) |
                         (selected && hasFocus(m_hwnd) ? ODS_FOCUS : 0);
        item.hwndItem = m_hwnd;
        item.hDC = dc;
        item.rcItem = rect;
        item.itemData = m_items.at(index).data;
        if (Hwnd owner = drawOwner())
            sendMessage(owner, WM_DRAWITEM, item.CtlID, reinterpret_cast<LParam>(&item));
        return;
    }
    if (selected) {
        fillRect(dc, rect, sysColorBrush(COLOR_HIGHLIGHT));
        setTextColor(dc, sysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        setTextColor(dc, sysColor(enabled(m_hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    Rect text{rect.left + 2, rect.top, rect.right, rect.bottom};
    drawText(dc, m_items.at(index).text, text, DT_SINGLELINE | DT_VCENTER);
    if (selected && hasFocus(m_hwnd))
        drawFocusRect(dc, rect);
}

void ListBox::paint() {
    PaintPass pass(m_hwnd, m_common.font());
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    Hwnd colorsFrom = m_combo ? m_combo : m_hwnd;
    GdiHandle brush = controlColors(colorsFrom, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
    fillRect(dc, client, brush);
    setBkMode(dc, TRANSPARENT);
    int height = itemHeight();
    for (int i = m_top; i < m_items.count(); ++i) {
        int y = (i - m_top) * height;
        if (y >= client.bottom)
            break;
        paintItem(dc, i, {0, y, client.right, y + height});
    }
}

LResult copyText(const ListItems& items, int index, LParam buffer) {
    if (!items.valid(index) || !buffer)
        return LB_ERR;
    const std::string& text = items.at(index).text;
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LResult>(text.size());
}

LResult ListBox::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case WM_CREATE:
        measure();
        fitIntegralHeight();
        updateScrollBar();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        paint();
        return 0;
    case WM_SIZE:
        updateScrollBar();
        return 0;
    case WM_SETFOCUS:
        redraw(m_hwnd);
        notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        redraw(m_hwnd);
        notify(LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        Point p{xOfLParam(lParam), yOfLParam(lParam)};
        if (pressScrollBar(m_hwnd, p))
            return 0;
        int item = itemAt(p);
        if (m_combo && item < 0) {
            sendMessage(m_combo, kComboListCancelled, 0, 0);
            return 0;
        }
        if (!m_combo)
            setFocus(m_hwnd);
        select(item >= 0 ? item : m_selected);
        m_tracking = true;
        if (!m_combo)
            setCapture(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_tracking || m_combo) {
            int item = itemAt({xOfLParam(lParam), yOfLParam(lParam)});
            if (item >= 0)
                select(item);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!m_tracking)
            return 0;
        m_tracking = false;
        if (m_combo) {
            sendMessage(m_combo, kComboListChosen, static_cast<WParam>(m_selected), 0);
            return 0;
        }
        if (getCapture() == m_hwnd)
            releaseCapture();
        notify(LBN_SELCHANGE);
        return 0;
    case WM_LBUTTONDBLCLK:
        notify(LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        m_tracking = false;
        return 0;
    case WM_KEYDOWN:
        keyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_CHAR: {
        if (!hasStrings() || wParam < 0x20)
            return 0;
        int found = m_items.find(m_selected, std::string(1, static_cast<char>(wParam)), false);
        if (found >= 0 && select(found))
            notify(LBN_SELCHANGE);
        return 0;
    }
    case WM_VSCROLL:
        switch (loWord(wParam)) {
        case SB_LINEUP:
            setTop(m_top - 1);
            break;
        case SB_LINEDOWN:
            setTop(m_top + 1);
            break;
        case SB_PAGEUP:
            setTop(m_top - visibleCount());
            break;
        case SB_PAGEDOWN:
            setTop(m_top + visibleCount());
            break;
        }
        return 0;
    case WM_SETFONT:
        m_common.setFont(wParam);
        fitIntegralHeight();
        if (lParam)
            redraw(m_hwnd);
        return 0;
    case LB_ADDSTRING:
        return add(-1, lParam, true);
    case LB_INSERTSTRING:
        return add(index, lParam, false);
    case LB_DELETESTRING:
        if (!m_items.erase(index))
            return LB_ERR;
        if (m_selected == index)
            m_selected = -1;
        else if (m_selected > index)
            --m_selected;
        setTop(m_top);
        updateScrollBar();
        redraw(m_hwnd);
        return m_items.count();
    case LB_RESETCONTENT:
        m_items.clear();
        m_selected = -1;
        m_top = 0;
        updateScrollBar();
        redraw(m_hwnd);
        return 0;
    case LB_SETCURSEL:
        // -1 takes the selection away; an index past the items changes nothing.
        if (index != -1 && !m_items.valid(index))
            return LB_ERR;
        select(index);
        return index;
    case LB_GETCURSEL:
        return m_selected;
    case LB_GETSEL:
        return m_items.valid(index) ? (index == m_selected ? 1 : 0) : LB_ERR;
    case LB_GETCOUNT:
        return m_items.count();
    case LB_GETTEXT:
        return hasStrings() ? copyText(m_items, index, lParam) : LB_ERR;
    case LB_GETTEXTLEN:
        return m_items.valid(index) ? static_cast<LResult>(m_items.at(index).text.size()) : LB_ERR;
    case LB_GETITEMDATA:
        return m_items.valid(index) ? static_cast<LResult>(m_items.at(index).data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!m_items.valid(index))
            return LB_ERR;
        m_items.at(index).data = static_cast<std::uintptr_t>(lParam);
        return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        if (!lParam || m_items.count() == 0)
            return LB_ERR;
        return m_items.find(index, reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        if (!lParam || m_items.count() == 0)
            return LB_ERR;
        int found = m_items.find(index, reinterpret_cast<const char*>(lParam), false);
        if (found >= 0)
            select(found);
        return found;
    }
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        setTop(index);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return itemHeight();
    case LB_SETITEMHEIGHT:
        m_height = static_cast<int>(loWord(static_cast<std::uintptr_t>(lParam)));
        updateScrollBar();
        redraw(m_hwnd);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        if (!m_items.valid(index) || !lParam)
            return LB_ERR;
        int y = (index - m_top) * itemHeight();
        *reinterpret_cast<Rect*>(lParam) = {0, y, clientRectOf(m_hwnd).right, y + itemHeight()};
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        int item = itemAt({xOfLParam(lParam), yOfLParam(lParam)});
        return item >= 0 ? item : static_cast<LResult>(0x10000 | std::max(m_items.count() - 1, 0));
    }
    case LB_GETCARETINDEX:
        return std::max(m_selected, 0);
    case LB_SETCARETINDEX:
        ensureVisible(index);
        return LB_OKAY;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerListBox() {
    registerControlClass(WC_LISTBOX, &controlProc<ListBox>, CS_DBLCLKS);
    registerControlClass(kComboListClass, &controlProc<ListBox>, 0);
}

} // namespace platform::controls
