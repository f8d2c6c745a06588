/*
 * Runs a list control whose items flow down columns of equal width and scroll sideways by whole
 * columns. handle() receives the messages; mouse and key input becomes an item index and goes
 * through focusItem() or setState() to changeOne(), which asks and tells the parent before and
 * after it writes an item's state bits. No layout is stored: itemRect() derives an item's place
 * from the client size, the font, the texts and m_firstColumn. Painting, hit testing and the
 * rectangle query rest on that same calculation, so a change to it moves them together.
 */
#include "platform/controls/listview.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace platform::controls {

namespace {

// What is kept for one item. Its only identity is its index in m_items, which shifts when an item
// before it is inserted or deleted.
struct Item {
    std::string text;
    LParam param = 0;
    std::uint32_t state = 0; // LVIS_SELECTED, LVIS_FOCUSED
};

class ListView {
public:
    ListView(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    // Signed, so that indices such as -1 can be compared with it without turning into large
    // unsigned numbers.
    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int itemHeight() const { return lineHeight(m_common.font()) + 3; }
    // At least 1 even when the client area is lower than one item, because itemRect() and
    // ensureVisible() divide by it. A height of 100 with items 16 high gives 6 rows; the part row
    // at the bottom isn't used.
    int rowsPerColumn() const { return std::max(clientRectOf(m_hwnd).height() / itemHeight(), 1); }
    int columnWidth() const;
    Rect itemRect(int index) const;
    int itemAt(Point p) const;
    // Sets the state bits in `mask` of item `index` (-1: every item), telling the parent.
    void setState(int index, std::uint32_t state, std::uint32_t mask);
    void changeOne(int index, std::uint32_t state, std::uint32_t mask);
    void focusItem(int index, bool extend);
    void ensureVisible(int index);
    LResult insert(const LVITEMA* item);
    bool getItem(LVITEMA* item) const;
    void keyDown(std::uint32_t vk);
    void click(Point p, bool ctrl, bool doubleClick);
    void paint(WParam given);

    // Must stay declared ahead of m_common, whose initialiser reads it: members are initialised in
    // the order of their declaration.
    Hwnd m_hwnd;
    std::vector<Item> m_items;
    // The column shown at the left edge. ensureVisible() moves it, and emptying the list puts it
    // back to 0.
    int m_firstColumn = 0;
    CommonMessages m_common{m_hwnd, kKeepsFont};
    ColorRef m_background = sysColor(COLOR_WINDOW);
    ColorRef m_textColor = sysColor(COLOR_WINDOWTEXT);
    ColorRef m_textBackground = sysColor(COLOR_WINDOW);
};

// Sets `slot` and answers as the system does: true.
LResult setColor(ColorRef& slot, LParam value, Hwnd hwnd) {
    slot = static_cast<ColorRef>(value);
    redraw(hwnd);
    return 1;
}

// One width serves every column: the widest text plus 12 pixels, and no less than 40, so that an
// empty list still gives a width to divide by. It is measured afresh on each call, so a new text
// or font needs no invalidation step.
int ListView::columnWidth() const {
    int widest = 0;
    for (const Item& item : m_items)
        widest = std::max(widest, textWidth(m_common.font(), item.text));
    return std::max(widest + 12, 40);
}

// In client coordinates, for a valid index. With 6 rows and m_firstColumn 1, item 14 lies in
// column 14 / 6 - 1 = 1 and row 14 % 6 = 2. Items in columns scrolled off to the left get a
// negative x, which paint() uses to skip them.
Rect ListView::itemRect(int index) const {
    int rows = rowsPerColumn();
    int column = index / rows - m_firstColumn;
    int x = column * columnWidth();
    int y = (index % rows) * itemHeight();
    return {x, y, x + columnWidth(), y + itemHeight()};
}

// Only the text and 4 pixels beyond its width count as the item, not the rest of the column, so a
// click to the right of a short text is a click on nothing and answers -1.
int ListView::itemAt(Point p) const {
    for (int i = 0; i < count(); ++i) {
        Rect r = itemRect(i);
        int textRight = r.left + textWidth(m_common.font(), m_items[static_cast<std::size_t>(i)].text) + 4;
        if (p.x >= r.left && p.x < textRight && p.y >= r.top && p.y < r.bottom)
            return i;
    }
    return -1;
}

// Replaces only the bits in `mask`: a focused and selected item (3) given state 0 and mask 2 ends
// as 1. The index must be valid.
void ListView::changeOne(int index, std::uint32_t state, std::uint32_t mask) {
    Item& item = m_items[static_cast<std::size_t>(index)];
    std::uint32_t next = (item.state & ~mask) | (state & mask);
    // No notification goes out when nothing changes, which lets setState() and focusItem() run
    // over the whole list without flooding the parent.
    if (next == item.state)
        return;
    NMLISTVIEW change;
    change.hdr.code = LVN_ITEMCHANGING;
    change.iItem = index;
    // The complete states before and after are passed, not just the bits that differ.
    change.uNewState = next;
    change.uOldState = item.state;
    change.uChanged = LVIF_STATE;
    change.lParam = item.param;
    // A nonzero answer from the parent forbids the change; the item then keeps its state and
    // LVN_ITEMCHANGED isn't sent.
    if (notifyParent(m_hwnd, change.hdr))
        return;
    item.state = next;
    change.hdr.code = LVN_ITEMCHANGED;
    notifyParent(m_hwnd, change.hdr);
}

// The notifications come in index order. When the focus moves from item 5 to item 2, the parent
// hears of item 2 gaining it before item 5 loses it.
void ListView::setState(int index, std::uint32_t state, std::uint32_t mask) {
    // One item has the focus, and a single-selection list one selected item.
    bool single = styleOf(m_hwnd) & LVS_SINGLESEL;
    for (int i = 0; i < count(); ++i) {
        // The other items are touched only when the bit is being set on the target. Taking the
        // focus or the selection away from one item leaves the rest as they are, and with index -1
        // this branch is never entered.
        if (index >= 0 && i != index) {
            std::uint32_t clear = 0;
            if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
                clear |= LVIS_FOCUSED;
            if (single && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED))
                clear |= LVIS_SELECTED;
            if (clear)
                changeOne(i, 0, clear);
            continue;
        }
        changeOne(i, state, mask);
    }
    redraw(m_hwnd);
}

// Scrolls by as little as needed. With room for 2 whole columns and column 0 at the left, an item
// in column 3 makes the first column 3 - 2 + 1 = 2, so columns 2 and 3 show. A column cut off by
// the right edge doesn't count as visible.
void ListView::ensureVisible(int index) {
    if (!valid(index))
        return;
    int column = index / rowsPerColumn();
    int visible = std::max(clientRectOf(m_hwnd).width() / columnWidth(), 1);
    if (column < m_firstColumn)
        m_firstColumn = column;
    else if (column >= m_firstColumn + visible)
        m_firstColumn = column - visible + 1;
    redraw(m_hwnd);
}

void ListView::focusItem(int index, bool extend) {
    if (!valid(index))
        return;
    // The other items lose their selection before the target gains it, so a parent that counts the
    // selected items on the target's notification doesn't find the old ones still among them,
    // unless it refused their change.
    if (!extend)
        for (int i = 0; i < count(); ++i)
            if (i != index)
                changeOne(i, 0, LVIS_SELECTED);
    setState(index, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    ensureVisible(index);
}

// Answers the index the item ended up at, which in a sorted list may differ from the one asked
// for, or -1 without a record. The text is copied, so the caller may reuse its buffer afterwards.
LResult ListView::insert(const LVITEMA* item) {
    if (!item)
        return -1;
    Item entry;
    if ((item->mask & LVIF_TEXT) && item->pszText)
        entry.text = item->pszText;
    if (item->mask & LVIF_PARAM)
        entry.param = item->lParam;
    // A negative index inserts at the front, and one beyond the end appends.
    int at = std::clamp(item->iItem, 0, count());
    // The requested index is ignored in a sorted list. The walk passes texts that are equal when
    // letter case is ignored, so equal texts keep the order of their insertion: "banana" goes
    // behind an existing "Banana".
    if (styleOf(m_hwnd) & LVS_SORTASCENDING) {
        at = 0;
        while (at < count() &&
               strcasecmp(m_items[static_cast<std::size_t>(at)].text.c_str(), entry.text.c_str()) <= 0)
            ++at;
    }
    m_items.insert(m_items.begin() + at, entry);
    NMLISTVIEW inserted;
    inserted.hdr.code = LVN_INSERTITEM;
    inserted.iItem = at;
    notifyParent(m_hwnd, inserted.hdr);
    // The state is applied only once the item is in the list, so that it passes through
    // setState(): the parent may refuse it, and a single selection or the focus leaves its earlier
    // holder.
    if ((item->mask & LVIF_STATE) && item->stateMask)
        setState(at, item->state, item->stateMask);
    redraw(m_hwnd);
    return at;
}

// Fills only the fields that the caller's mask asks for; the rest of the record stays as it was.
// False means no record or no such item.
bool ListView::getItem(LVITEMA* item) const {
    if (!item || !valid(item->iItem))
        return false;
    const Item& entry = m_items[static_cast<std::size_t>(item->iItem)];
    if ((item->mask & LVIF_TEXT) && item->cchTextMax > 0)
        copyText(entry.text, item->pszText, static_cast<std::size_t>(item->cchTextMax));
    if (item->mask & LVIF_PARAM)
        item->lParam = entry.param;
    // stateMask narrows the answer: with only LVIS_SELECTED in it, an item that is both focused
    // and selected reports 2, not 3.
    if (item->mask & LVIF_STATE)
        item->state = entry.state & item->stateMask;
    return true;
}

void ListView::keyDown(std::uint32_t vk) {
    // The parent hears of the key before the focused item is looked up, so a move it makes in
    // response is the starting point here. It is told of keys that the list itself ignores as
    // well.
    notifyParentCode(m_hwnd, LVN_KEYDOWN);
    int focused = -1;
    for (int i = 0; i < count(); ++i)
        if (m_items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED)
            focused = i;
    int rows = rowsPerColumn();
    int target = focused;
    switch (vk) {
    case VK_UP:
        target = focused - 1;
        break;
    case VK_DOWN:
        target = focused + 1;
        break;
    case VK_LEFT:
        target = focused - rows;
        break;
    case VK_RIGHT:
        // Right stops at the last item when the next column is shorter: with 10 items in rows of
        // 6, item 7 leads to min(13, 9) = 9. Left has no such limit, so in the first column it
        // goes below 0 and does nothing.
        target = std::min(focused + rows, count() - 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count() - 1;
        break;
    default:
        return;
    }
    // With no focused item the arithmetic above started from -1; the first item is taken instead.
    if (focused < 0)
        target = 0;
    // Also covers Up on the first item, Down on the last and an empty list: the target is out of
    // range and nothing changes.
    if (valid(target))
        focusItem(target, false);
}

void ListView::click(Point p, bool ctrl, bool doubleClick) {
    setFocus(m_hwnd);
    int index = itemAt(p);
    // A click beside the texts clears the selection but leaves the focused item alone; with Ctrl
    // held it keeps the selection too.
    if (index < 0) {
        if (!ctrl)
            setState(-1, 0, LVIS_SELECTED);
    } else if (ctrl && !(styleOf(m_hwnd) & LVS_SINGLESEL)) {
        // Ctrl toggles the one item and gives it the focus while the others stay selected. A
        // single-selection list takes the plain path below instead.
        std::uint32_t selected = m_items[static_cast<std::size_t>(index)].state & LVIS_SELECTED;
        setState(index, LVIS_FOCUSED | (selected ? 0 : LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
    } else {
        focusItem(index, false);
    }
    // Sent after the selection has changed, so the parent can read the new one from its handler.
    // It is sent for clicks on empty space too.
    notifyParentCode(m_hwnd, doubleClick ? NM_DBLCLK : NM_CLICK);
}

void ListView::paint(WParam given) {
    PaintPass pass(m_hwnd, m_common.font(), given);
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    // CLR_NONE isn't a colour to fill with: the fill is skipped and what lies behind stays
    // visible.
    if (m_background != CLR_NONE) {
        GdiHandle brush = createSolidBrush(m_background);
        fillRect(dc, client, brush);
        // Brushes created here are deleted here; those from sysColorBrush() are used without being
        // deleted.
        deleteObject(brush);
    }
    setBkMode(dc, TRANSPARENT);
    bool focused = hasFocus(m_hwnd);
    bool always = styleOf(m_hwnd) & LVS_SHOWSELALWAYS;
    for (int i = 0; i < count(); ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        Rect r = itemRect(i);
        // Columns wholly to the left or right of the client area are skipped before their text is
        // measured.
        if (r.right <= 0 || r.left >= client.right)
            continue;
        Rect label{r.left + 2, r.top, r.left + 2 + textWidth(m_common.font(), item.text) + 4, r.bottom};
        bool selected = item.state & LVIS_SELECTED;
        // A selected item without the keyboard focus is drawn in the muted colours only under
        // LVS_SHOWSELALWAYS; without that style it looks unselected, although its state bit is
        // still set.
        if (selected && (focused || always)) {
            fillRect(dc, label, sysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            setTextColor(dc, sysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        } else {
            if (m_textBackground != CLR_NONE && m_textBackground != m_background) {
                GdiHandle brush = createSolidBrush(m_textBackground);
                fillRect(dc, label, brush);
                deleteObject(brush);
            }
            setTextColor(dc, m_textColor);
        }
        Rect text{label.left + 2, label.top, label.right, label.bottom};
        drawText(dc, item.text, text, DT_SINGLELINE | DT_VCENTER);
        if (focused && (item.state & LVIS_FOCUSED))
            drawFocusRect(dc, label);
    }
}

LResult ListView::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    // Many of the messages carry an item index in wParam. Going through a signed type keeps -1 as
    // -1, which LVM_SETITEMSTATE takes as every item and LVM_GETNEXTITEM as the start of the list.
    int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        paint(wParam);
        return 0;
    case WM_SETFOCUS:
        redraw(m_hwnd);
        notifyParentCode(m_hwnd, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        redraw(m_hwnd);
        notifyParentCode(m_hwnd, NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        click({xOfLParam(lParam), yOfLParam(lParam)}, wParam & MK_CONTROL, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_KEYDOWN:
        keyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case LVM_GETBKCOLOR:
        return static_cast<LResult>(m_background);
    case LVM_SETBKCOLOR:
        return setColor(m_background, lParam, m_hwnd);
    case LVM_GETTEXTCOLOR:
        return static_cast<LResult>(m_textColor);
    case LVM_SETTEXTCOLOR:
        return setColor(m_textColor, lParam, m_hwnd);
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LResult>(m_textBackground);
    case LVM_SETTEXTBKCOLOR:
        return setColor(m_textBackground, lParam, m_hwnd);
    case LVM_GETITEMCOUNT:
        return count();
    case LVM_INSERTITEMA:
        return insert(reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMA:
        return getItem(reinterpret_cast<LVITEMA*>(lParam)) ? 1 : 0;
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item || !valid(index))
            return 0;
        // This message names the item in wParam, while getItem() reads it from the record. Index
        // and mask are therefore written into the caller's record first, and the mask keeps the
        // other fields from being filled.
        item->iItem = index;
        item->mask = LVIF_TEXT;
        getItem(item);
        return static_cast<LResult>(std::strlen(item->pszText ? item->pszText : ""));
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item || !valid(index))
            return 0;
        m_items[static_cast<std::size_t>(index)].text = item->pszText ? item->pszText : "";
        redraw(m_hwnd);
        return 1;
    }
    case LVM_DELETEITEM: {
        if (!valid(index))
            return 0;
        NMLISTVIEW deleted;
        deleted.hdr.code = LVN_DELETEITEM;
        deleted.iItem = index;
        deleted.lParam = m_items[static_cast<std::size_t>(index)].param;
        // Sent while the item is still in the list, with its lParam, so that the parent can
        // release what it attached to the item.
        notifyParent(m_hwnd, deleted.hdr);
        m_items.erase(m_items.begin() + index);
        redraw(m_hwnd);
        return 1;
    }
    case LVM_DELETEALLITEMS:
        // One notification stands for the whole list; no LVN_DELETEITEM follows for the single
        // items.
        notifyParentCode(m_hwnd, LVN_DELETEALLITEMS);
        m_items.clear();
        m_firstColumn = 0;
        redraw(m_hwnd);
        return 1;
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item || (index != -1 && !valid(index)))
            return 0;
        setState(index, item->state, item->stateMask);
        return 1;
    }
    case LVM_GETITEMSTATE:
        return valid(index) ? static_cast<LResult>(m_items[static_cast<std::size_t>(index)].state & lParam)
                            : 0;
    case LVM_GETNEXTITEM: {
        // The search starts behind `index`, so -1 begins at item 0, and it doesn't wrap. With both
        // flags an item must have both states; with neither, the next item matches whatever its
        // state.
        std::uint32_t wanted = static_cast<std::uint32_t>(lParam) & (LVNI_FOCUSED | LVNI_SELECTED);
        for (int i = index + 1; i < count(); ++i) {
            std::uint32_t state = m_items[static_cast<std::size_t>(i)].state;
            bool match = (!(wanted & LVNI_FOCUSED) || (state & LVIS_FOCUSED)) &&
                         (!(wanted & LVNI_SELECTED) || (state & LVIS_SELECTED));
            if (match)
                return i;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_items.begin(), m_items.end(),
                             [](const Item& item) { return item.state & LVIS_SELECTED; });
    case LVM_GETITEMRECT:
        if (!valid(index) || !lParam)
            return 0;
        *reinterpret_cast<Rect*>(lParam) = itemRect(index);
        return 1;
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iItem = itemAt(info->pt);
        info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        ensureVisible(index);
        return 1;
    case LVM_GETTOPINDEX:
        // The first column's top item: 2 columns scrolled off with 6 rows each give 12.
        return m_firstColumn * rowsPerColumn();
    case LVM_GETCOUNTPERPAGE:
        return rowsPerColumn() * std::max(clientRectOf(m_hwnd).width() / columnWidth(), 1);
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerListView() {
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK; without it a second press arrives
    // as another WM_LBUTTONDOWN and the parent gets no NM_DBLCLK.
    registerControlClass(WC_LISTVIEW, &controlProc<ListView>, CS_DBLCLKS);
}

} // namespace platform::controls
