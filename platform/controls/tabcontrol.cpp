/*
 * Draws a row of tabs above a raised body and keeps which one is selected; the pages themselves
 * belong to the parent. Clicks and arrow keys go through userSelect, which asks and tells the
 * parent, while the TCM_ messages change the list or the selection directly and send no
 * notification. m_selected is an index into m_tabs or -1 for none, so inserting and deleting must
 * move it along with its tab. Tab positions are measured from the texts each time, and painting,
 * hit testing and TCM_GETITEMRECT share that measure.
 */
#include "platform/controls/tabcontrol.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/label.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

#include <algorithm>
#include <vector>

namespace platform::controls {

namespace {

struct Tab {
    std::string text;
    LParam param = 0;
};

class TabControl {
public:
    TabControl(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    // One text line and its padding; tabRect, adjust and paint all build on it, so the tabs and
    // the body below stay in step.
    int rowHeight() const { return lineHeight(m_common.font()) + 7; }
    Rect tabRect(int index) const;
    int tabAt(Point p) const;
    // A change by the user: asked, made, told. False when the parent refused it.
    bool userSelect(int index);
    void paint();
    LResult insert(int index, const TCITEMA* item);
    bool getItem(int index, TCITEMA* item) const;
    bool setItem(int index, const TCITEMA* item);
    void adjust(bool larger, Rect* rect) const;

    Hwnd m_hwnd;
    std::vector<Tab> m_tabs;
    int m_selected = -1;
    CommonMessages m_common{m_hwnd, kKeepsFont | kRedrawsOnFocus | kRedrawsOnEnable};
};

// The index must be in range. Widths are added up from the left, so a tab's place depends on all
// the texts before it: texts 30 and 20 wide give tabs from 2 to 44 and from 44 to 76. The mnemonic
// mark is stripped first, since it takes no room on screen.
Rect TabControl::tabRect(int index) const {
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += textWidth(m_common.font(), stripMnemonic(m_tabs[static_cast<std::size_t>(i)].text)) + 12;
    int width = textWidth(m_common.font(), stripMnemonic(m_tabs[static_cast<std::size_t>(index)].text)) + 12;
    return {x, 2, x + width, 2 + rowHeight()};
}

int TabControl::tabAt(Point p) const {
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
        Rect r = tabRect(i);
        // The right edge is excluded so that neighbours, which touch, never both match. The two
        // pixels above the row count too, because the selected tab is drawn up there.
        if (p.x >= r.left && p.x < r.right && p.y >= r.top - 2 && p.y < r.bottom)
            return i;
    }
    return -1;
}

bool TabControl::userSelect(int index) {
    // Callers rely on this check: a click beside the tabs passes -1, and the arrow keys pass one
    // step beyond either end. Choosing the selected tab again also stops here, before the parent
    // is asked.
    if (index < 0 || index >= static_cast<int>(m_tabs.size()) || index == m_selected)
        return false;
    if (notifyParentCode(m_hwnd, TCN_SELCHANGING))
        return false;
    // Set between the two notifications, so TCM_GETCURSEL answers the old tab during
    // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    m_selected = index;
    redraw(m_hwnd);
    notifyParentCode(m_hwnd, TCN_SELCHANGE);
    return true;
}

// Turns the control's rectangle into the page area inside it, or back when larger is set. With a
// row height of 20, {0, 0, 200, 100} becomes {4, 24, 196, 96}, and the reverse call restores it
// exactly.
void TabControl::adjust(bool larger, Rect* rect) const {
    if (!rect)
        return;
    int top = rowHeight() + 2;
    if (larger)
        *rect = {rect->left - 4, rect->top - top - 2, rect->right + 4, rect->bottom + 4};
    else
        *rect = {rect->left + 4, rect->top + top + 2, rect->right - 4, rect->bottom - 4};
}

void TabControl::paint() {
    PaintPass pass(m_hwnd, m_common.font());
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    fillRect(dc, client, controlColors(m_hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
    // Starts at the bottom of tabRect's rectangles, so unselected tabs stand right on the body's
    // edge.
    Rect body{client.left, client.top + rowHeight() + 2, client.right, client.bottom};
    drawEdge(dc, body, EDGE_RAISED, BF_RECT);
    setTextColor(dc, sysColor(COLOR_BTNTEXT));
    for (int i = 0; i < static_cast<int>(m_tabs.size()); ++i) {
        Rect r = tabRect(i);
        bool selected = i == m_selected;
        // The selected tab stands out two pixels and joins the body below.
        if (selected)
            r = {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
        fillRect(dc, r, sysColorBrush(COLOR_BTNFACE));
        Rect edge = r;
        // No bottom edge: the selected tab's fill, two pixels longer, has covered the body's top
        // line and opens into it.
        drawEdge(dc, edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        Rect text{r.left, r.top + (selected ? 1 : 2), r.right, r.bottom};
        // The rectangle that drawLabel answers is what the focus frame is laid around, not the
        // whole tab.
        Rect covered = drawLabel(dc, m_tabs[static_cast<std::size_t>(i)].text, text,
                                 DT_CENTER | DT_SINGLELINE | DT_VCENTER, !enabled(m_hwnd));
        if (selected && hasFocus(m_hwnd))
            drawFocusRect(dc, {covered.left - 2, covered.top - 1, covered.right + 2, covered.bottom + 1});
    }
}

// Answers the place the tab got, which is the end of the row for an index beyond it, or -1 for a
// null item or a negative index.
LResult TabControl::insert(int index, const TCITEMA* item) {
    if (!item || index < 0)
        return -1;
    index = std::min(index, static_cast<int>(m_tabs.size()));
    Tab tab;
    if ((item->mask & TCIF_TEXT) && item->pszText)
        tab.text = item->pszText;
    if (item->mask & TCIF_PARAM)
        tab.param = item->lParam;
    m_tabs.insert(m_tabs.begin() + index, tab);
    // With nothing selected, tab 0 becomes the selected one. Otherwise the selection follows its
    // tab: with tab 1 selected, an insertion at 0 or 1 makes it 2.
    if (m_selected < 0)
        m_selected = 0;
    else if (index <= m_selected && m_tabs.size() > 1)
        ++m_selected;
    redraw(m_hwnd);
    return index;
}

bool TabControl::getItem(int index, TCITEMA* item) const {
    if (!item || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return false;
    const Tab& tab = m_tabs[static_cast<std::size_t>(index)];
    // The caller sets the mask, the buffer and its size in cchTextMax, which limits the copy;
    // fields not asked for are left as they were.
    if ((item->mask & TCIF_TEXT) && item->cchTextMax > 0)
        copyText(tab.text, item->pszText, static_cast<std::size_t>(item->cchTextMax));
    if (item->mask & TCIF_PARAM)
        item->lParam = tab.param;
    return true;
}

// Changes just what the mask names. A new text can change the tab's width and shift all the tabs
// after it, hence the full redraw.
bool TabControl::setItem(int index, const TCITEMA* item) {
    if (!item || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return false;
    Tab& tab = m_tabs[static_cast<std::size_t>(index)];
    if ((item->mask & TCIF_TEXT) && item->pszText)
        tab.text = item->pszText;
    if (item->mask & TCIF_PARAM)
        tab.param = item->lParam;
    redraw(m_hwnd);
    return true;
}

LResult TabControl::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    // Passing through the signed type keeps an index of -1 negative, so the range checks can
    // refuse it.
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        paint();
        return 0;
    case WM_LBUTTONDOWN: {
        int tab = tabAt({xOfLParam(lParam), yOfLParam(lParam)});
        if (tab >= 0 && !(styleOf(m_hwnd) & TCS_FOCUSNEVER))
            setFocus(m_hwnd);
        userSelect(tab);
        return 0;
    }
    case WM_LBUTTONUP:
        notifyParentCode(m_hwnd, NM_CLICK);
        return 0;
    case WM_KEYDOWN: {
        NMTCKEYDOWN key;
        key.hdr.code = TCN_KEYDOWN;
        key.wVKey = static_cast<std::uint16_t>(wParam);
        // The parent is told of each key before the arrows act, and so still finds the old
        // selection.
        notifyParent(m_hwnd, key.hdr);
        if (wParam == VK_LEFT)
            userSelect(m_selected - 1);
        else if (wParam == VK_RIGHT)
            userSelect(m_selected + 1);
        return 0;
    }
    case TCM_GETITEMCOUNT:
        return static_cast<LResult>(m_tabs.size());
    case TCM_INSERTITEMA:
        return insert(index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_GETITEMA:
        return getItem(index, reinterpret_cast<TCITEMA*>(lParam)) ? 1 : 0;
    case TCM_SETITEMA:
        return setItem(index, reinterpret_cast<const TCITEMA*>(lParam)) ? 1 : 0;
    case TCM_DELETEITEM:
        if (index < 0 || index >= static_cast<int>(m_tabs.size()))
            return 0;
        m_tabs.erase(m_tabs.begin() + index);
        // Deleting the selected tab leaves none selected; deleting one before it moves the index
        // down, from 2 to 1 when tab 0 goes.
        if (m_selected == index)
            m_selected = -1;
        else if (m_selected > index)
            --m_selected;
        redraw(m_hwnd);
        return 1;
    case TCM_DELETEALLITEMS:
        m_tabs.clear();
        m_selected = -1;
        redraw(m_hwnd);
        return 1;
    case TCM_GETCURSEL:
    // There is no separate focused tab, so both questions have the same answer.
    case TCM_GETCURFOCUS:
        return m_selected;
    case TCM_SETCURSEL: {
        if (index < 0 || index >= static_cast<int>(m_tabs.size()))
            return -1;
        // Answers the former index, so -1 can mean either a refused index or that no tab was
        // selected.
        int previous = m_selected;
        m_selected = index;
        redraw(m_hwnd);
        return previous;
    }
    case TCM_GETITEMRECT:
        if (index < 0 || index >= static_cast<int>(m_tabs.size()) || !lParam)
            return 0;
        *reinterpret_cast<Rect*>(lParam) = tabRect(index);
        return 1;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        int tab = tabAt(info->pt);
        info->flags = tab >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
        return tab;
    }
    case TCM_ADJUSTRECT:
        adjust(wParam != 0, reinterpret_cast<Rect*>(lParam));
        return 0;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerTabControl() {
    registerControlClass(WC_TABCONTROL, &controlProc<TabControl>, CS_DBLCLKS);
}

} // namespace platform::controls
