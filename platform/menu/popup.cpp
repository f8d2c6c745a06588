// The open popup menu: a window of the class "#32768" that draws the items, follows the mouse
// (it holds the capture) and the keyboard (the tracking loop hands it the thread's key messages),
// and ends the loop with a choice or without one.

#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/label.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/menu/menu.h"
#include "platform/menu/menu_table.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

#include <algorithm>

namespace platform {

using namespace menus;
using controls::lineHeight;
using controls::textWidth;

namespace {

constexpr int kSeparatorHeight = 9;
constexpr int kCheckColumn = 18;

// The state of one tracking run. It lives on trackPopupMenu's stack and the window procedure
// reaches it through t_popup. `hot` is the highlighted index, -1 for none; `done` ends the loop;
// `chosen` is 0 when nothing was picked, so an item whose id is 0 cannot be told from a dismissal.
struct Popup {
    Hmenu menu = 0;
    int hot = -1;
    bool done = false;
    std::uintptr_t chosen = 0;
};

// The tracked menu of each thread: one popup at a time.
thread_local Popup* t_popup = nullptr;
// Set only while the loop runs. Messages sent during the window's creation and destruction find no
// match here and go to defWindowProc.
thread_local Hwnd t_window = 0;

// Menus are drawn in the menu font of the classic scheme, "MS Sans Serif" 8.
GdiHandle menuFont() {
    return getStockObject(DEFAULT_GUI_FONT);
}

int itemHeight(const MenuItem& item) {
    return (item.flags & MF_SEPARATOR) ? kSeparatorHeight : lineHeight(menuFont()) + 4;
}

// Items start below a 3-pixel frame. An index equal to the item count gives the bottom of the last
// item, which menuSize relies on: with heights 17 and 9, index 2 gives 3 + 17 + 9 = 29.
int itemTop(const std::vector<MenuItem>& items, int index) {
    int y = 3;
    for (int i = 0; i < index; ++i)
        y += itemHeight(items[static_cast<std::size_t>(i)]);
    return y;
}

bool selectable(const MenuItem& item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

int itemAt(const std::vector<MenuItem>& items, Point p, const Rect& client) {
    if (p.x < 0 || p.x >= client.right)
        return -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        int top = itemTop(items, i);
        if (p.y >= top && p.y < top + itemHeight(items[static_cast<std::size_t>(i)]))
            return i;
    }
    return -1;
}

Size menuSize(const std::vector<MenuItem>& items) {
    int width = 0;
    for (const MenuItem& item : items)
        width = std::max(width, textWidth(menuFont(), controls::stripMnemonic(item.text)));
    // The width is the widest text plus the check column, an equal margin on the right and 3
    // pixels of frame on each side. A text of 60 makes 60 + 36 + 6 = 102; paint then gives the row
    // 3 to 99 and paintItem the text 21 to 81, again 60.
    return {width + 2 * kCheckColumn + 6, itemTop(items, static_cast<int>(items.size())) + 3};
}

// Only marks the end: trackPopupMenu's loop sees `done` after the current message and takes the
// window down itself.
void finish(Popup& popup, std::uintptr_t chosen) {
    popup.done = true;
    popup.chosen = chosen;
}

// An index of -1, a separator or a disabled item is ignored and the menu stays open. The items are
// read afresh, since the menu may have changed while it was shown.
void choose(Popup& popup, int index) {
    auto items = itemsOf(popup.menu);
    if (items && index >= 0 && index < static_cast<int>(items->size()) &&
        selectable((*items)[static_cast<std::size_t>(index)]))
        finish(popup, (*items)[static_cast<std::size_t>(index)].id);
}

void moveHot(Hwnd window, Popup& popup, int direction) {
    auto items = itemsOf(popup.menu);
    if (!items || items->empty())
        return;
    int n = static_cast<int>(items->size());
    int at = popup.hot;
    for (int step = 0; step < n; ++step) {
        // Wraps at both ends. With n = 5 and nothing hot, Up starts from 5 and gives (5 - 1 + 5) %
        // 5 = 4, the last item, while Down gives (-1 + 1 + 5) % 5 = 0. The loop takes at most n
        // steps, so a menu with nothing selectable leaves `hot` as it was.
        at = ((at < 0 && direction < 0 ? n : at) + direction + n) % n;
        if (selectable((*items)[static_cast<std::size_t>(at)])) {
            popup.hot = at;
            controls::redraw(window);
            return;
        }
    }
}

// An item's own check-column bitmap, centred in the column.
void drawBitmap(DcHandle dc, GdiHandle bitmap, const Rect& box) {
    BitmapInfo info;
    if (!getObject(bitmap, info))
        return;
    DcHandle source = createCompatibleDc();
    GdiHandle old = selectObject(source, bitmap);
    if (old) {
        bitBlt(dc, box.left + (box.width() - info.width) / 2, box.top + (box.height() - info.height) / 2,
               info.width, info.height, source, 0, 0, SRCCOPY);
        // The bitmap belongs to whoever gave it to the item, so it is taken out of the temporary
        // DC before that DC is deleted.
        selectObject(source, old);
    }
    deleteDc(source);
}

void paintItem(DcHandle dc, const MenuItem& item, const Rect& r, bool hot) {
    if (item.flags & MF_SEPARATOR) {
        // With a height of 9 the band runs from 3 to 5 pixels below the top, which puts the
        // two-pixel groove in the middle.
        Rect line{r.left + 1, r.top + kSeparatorHeight / 2 - 1, r.right - 1,
                  r.top + kSeparatorHeight / 2 + 1};
        drawEdge(dc, line, EDGE_ETCHED, BF_TOP);
        return;
    }
    // An item can be disabled after it became hot, so the highlight depends on the present state
    // as well as on `hot`.
    bool grey = !selectable(item);
    if (hot && !grey)
        fillRect(dc, r, controls::sysColorBrush(COLOR_HIGHLIGHT));
    setTextColor(dc, getSysColor(hot && !grey ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    GdiHandle bold = nullptr;
    GdiHandle old = nullptr;
    if (item.flags & MF_DEFAULT) {
        FontSpec spec;
        spec.height = -11;
        spec.weight = FW_BOLD;
        bold = createFont(spec);
        old = selectObject(dc, bold);
    }
    Rect box{r.left, r.top, r.left + kCheckColumn, r.bottom};
    if (GdiHandle bitmap = (item.flags & MF_CHECKED) ? item.checked : item.unchecked) {
        drawBitmap(dc, bitmap, box);
    } else if (item.flags & MF_CHECKED) {
        ColorRef mark = getSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        GdiHandle brush = createSolidBrush(mark);
        // The check mark is seven columns, each 3 pixels tall, starting at these offsets: it falls
        // to the third column (rows 4 to 6) and rises to the last (rows 0 to 2), filling a 7 by 7
        // square.
        static constexpr int tops[7] = {2, 3, 4, 3, 2, 1, 0};
        int x = box.left + (box.width() - 7) / 2;
        int y = box.top + (box.height() - 7) / 2;
        for (int i = 0; i < 7; ++i)
            fillRect(dc, {x + i, y + tops[i], x + i + 1, y + tops[i] + 3}, brush);
        deleteObject(brush);
    }
    Rect text{r.left + kCheckColumn, r.top, r.right - kCheckColumn, r.bottom};
    controls::drawLabel(dc, item.text, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, grey && !hot);
    if (bold) {
        // The bold font must be out of the DC before it is deleted, and later items need the
        // normal font back.
        selectObject(dc, old);
        deleteObject(bold);
    }
}

void paint(Hwnd window, const Popup& popup) {
    controls::PaintPass pass(window, menuFont());
    DcHandle dc = pass.dc();
    auto items = itemsOf(popup.menu);
    if (!dc || !items)
        return;
    Rect client = controls::clientRectOf(window);
    fillRect(dc, client, controls::sysColorBrush(COLOR_MENU));
    Rect frame = client;
    drawEdge(dc, frame, EDGE_RAISED, BF_RECT);
    for (int i = 0; i < static_cast<int>(items->size()); ++i) {
        const MenuItem& item = (*items)[static_cast<std::size_t>(i)];
        int top = itemTop(*items, i);
        paintItem(dc, item, {3, top, client.right - 3, top + itemHeight(item)}, i == popup.hot);
    }
}

LResult PLATFORM_CALLBACK popupProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    Popup* popup = window == t_window ? t_popup : nullptr;
    if (!popup)
        return defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paint(window, *popup);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because paint fills the whole client area itself; a
        // separate erase would only flicker.
        return 1;
    case WM_MOUSEMOVE: {
        auto items = itemsOf(popup->menu);
        int at = items
                     ? itemAt(*items, {xOfLParam(lParam), yOfLParam(lParam)}, controls::clientRectOf(window))
                     : -1;
        // Over a separator, a disabled item or the outside, the last hot item stays highlighted.
        if (at >= 0 && at != popup->hot && selectable((*items)[static_cast<std::size_t>(at)])) {
            popup->hot = at;
            controls::redraw(window);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        Rect client = controls::clientRectOf(window);
        Point p{xOfLParam(lParam), yOfLParam(lParam)};
        // The window holds the capture, so presses beside it arrive here too, with coordinates
        // outside the client area, and dismiss the menu. A press inside does nothing yet; the
        // release makes the choice.
        if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom)
            finish(*popup, 0);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        auto items = itemsOf(popup->menu);
        if (items)
            choose(*popup,
                   itemAt(*items, {xOfLParam(lParam), yOfLParam(lParam)}, controls::clientRectOf(window)));
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture. Once another one has it, clicks beside
        // the menu would no longer arrive, so the menu closes.
        if (static_cast<Hwnd>(lParam) != window)
            finish(*popup, 0);
        return 0;
    case WM_COMMAND:
        // A choice made for the user (the script player's "menu").
        finish(*popup, wParam);
        return 0;
    }
    return defWindowProc(window, message, wParam, lParam);
}

void registerPopupClass() {
    // The static initialiser runs once in the process, however many threads open menus.
    static const bool registered = [] {
        WindowClass windowClass;
        windowClass.name = kPopupMenuClass;
        windowClass.proc = &popupProc;
        windowClass.cursor = IDC_ARROW;
        return registerClass(windowClass) != 0;
    }();
    (void)registered;
}

// The key messages of the thread go to the menu while it is open.
bool menuKey(Hwnd window, Popup& popup, const Msg& msg) {
    // Returning true keeps the message from being dispatched, so while the menu is open the
    // focused window gets no key presses, not even those the menu has no use for.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
        case VK_UP:
            moveHot(window, popup, -1);
            break;
        case VK_DOWN:
            moveHot(window, popup, 1);
            break;
        case VK_RETURN:
            choose(popup, popup.hot);
            break;
        case VK_ESCAPE:
        case VK_MENU:
            finish(popup, 0);
            break;
        }
        return true;
    }
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        auto items = itemsOf(popup.menu);
        char key = static_cast<char>(std::tolower(static_cast<int>(msg.wParam)));
        for (int i = 0; items && i < static_cast<int>(items->size()); ++i)
            if (controls::mnemonicOf((*items)[static_cast<std::size_t>(i)].text) == key) {
                // The search stops at the first item with this mnemonic; if that item is disabled,
                // choose ignores it and the menu stays open.
                choose(popup, i);
                break;
            }
        return true;
    }
    return msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
}

} // namespace

Hmenu menuOfPopup(Hwnd popup) {
    // A popup that is already finished counts as closed, although its window exists until the loop
    // ends.
    return popup && popup == t_window && t_popup && !t_popup->done ? t_popup->menu : 0;
}

bool endMenu() {
    if (!t_popup)
        return false;
    finish(*t_popup, 0);
    return true;
}

std::intptr_t trackPopupMenu(Hmenu menu, std::uint32_t flags, std::int32_t x, std::int32_t y, Hwnd owner) {
    auto items = itemsOf(menu);
    // A second call on a thread whose menu is still open, say from a handler the loop dispatches
    // to, returns 0 and leaves the first menu alone.
    if (!items || items->empty() || t_popup || !isWindow(owner))
        return 0;
    registerPopupClass();
    if (!(flags & TPM_NONOTIFY))
        sendMessage(owner, WM_INITMENUPOPUP, menu, 0);
    // The owner may have changed or destroyed the menu while handling WM_INITMENUPOPUP, so the
    // items are read again before they are measured.
    items = itemsOf(menu);
    if (!items)
        return 0;
    Size size = menuSize(*items);
    // `x` becomes the left edge: for a menu 102 wide at x = 500, right alignment gives 398 and
    // centring gives 449.
    if (flags & TPM_RIGHTALIGN)
        x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    Popup popup;
    popup.menu = menu;
    Hwnd window = createWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupMenuClass, "", WS_POPUP, x, y,
                                 size.cx, size.cy, owner, 0, nullptr);
    if (!window)
        return 0;
    // Must be set before the window is shown and takes the capture, so that the messages this
    // causes already reach the popup's state.
    t_popup = &popup;
    t_window = window;
    showWindow(window, SW_SHOWNA);
    setCapture(window);
    Msg msg;
    // The window can also be destroyed from outside during the loop, which then ends without a
    // choice.
    while (!popup.done && isWindow(window)) {
        if (getMessage(&msg, 0, 0, 0) <= 0) {
            // A WM_QUIT taken by this inner loop is posted again with its exit code, so that the
            // thread's outer loop sees it and ends too.
            postQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (menuKey(window, popup, msg))
            continue;
        translateMessage(msg);
        dispatchMessage(msg);
    }
    // Cleared before the capture is released and the window destroyed, so the messages from those
    // steps no longer touch `popup`, which goes away on return.
    t_popup = nullptr;
    t_window = 0;
    if (getCapture() == window)
        releaseCapture();
    destroyWindow(window);
    if (flags & TPM_RETURNCMD)
        return static_cast<std::intptr_t>(popup.chosen);
    // Posted rather than sent, so the owner handles the command from its message queue, after the
    // menu window is gone.
    if (popup.chosen)
        postMessage(owner, WM_COMMAND, popup.chosen, 0);
    return popup.chosen ? 1 : 0;
}

} // namespace platform
