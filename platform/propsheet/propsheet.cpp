#include "platform/propsheet/propsheet.h"

#include "platform/controls/button.h"
#include "platform/controls/control_base.h"
#include "platform/controls/tabcontrol.h"
#include "platform/dialog/dialog_internal.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr int kButtonWidth = 50; // dialog units
constexpr int kButtonHeight = 14;
constexpr int kMargin = 7;

struct Page {
    PROPSHEETPAGEA spec;
    std::vector<std::uint8_t> bytes; // the page's template
    Hwnd window = 0;
    std::string title;
    Rect units; // the template's size
};

struct Sheet {
    std::vector<Page> pages;
    int current = -1;
    bool modeless = false;
    bool ended = false;   // a modeless sheet that was closed
    bool visible = false; // its template asked for WS_VISIBLE
    Hwnd tab = 0;
    Rect pageArea; // where pages sit, sheet client coordinates
};

// The style of a template, its first four bytes.
std::uint32_t readStyle(const std::vector<std::uint8_t>& bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void writeStyle(std::vector<std::uint8_t>& bytes, std::uint32_t style) {
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(style >> (8 * i));
}

Sheet* sheetOf(Hwnd hwnd) {
    return reinterpret_cast<Sheet*>(getWindowLongPtr(hwnd, DWLP_USER));
}

LResult notifyPage(Hwnd sheet, Hwnd page, std::uint32_t code) {
    if (!page)
        return 0;
    PSHNOTIFY notify;
    notify.hdr.hwndFrom = sheet;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    return sendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LParam>(&notify));
}

Hwnd createPage(Hwnd sheet, Sheet& state, int index) {
    Page& page = state.pages[static_cast<std::size_t>(index)];
    if (page.window)
        return page.window;
    std::optional<DialogSpec> spec = readDialogTemplate(page.bytes);
    if (!spec)
        return 0;
    // A page is a child dialog of the sheet whose controls take part in the sheet's navigation;
    // page templates are written disabled, and the sheet makes them enabled.
    std::vector<std::uint8_t> bytes = page.bytes;
    std::uint32_t style =
        (spec->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME)) |
        WS_CHILD | DS_CONTROL;
    std::uint32_t exStyle = spec->exStyle | WS_EX_CONTROLPARENT;
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(style >> (8 * i));
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(exStyle >> (8 * i));
    }
    // The page's place: the tab control's display area; x and y in the template are left out.
    for (int i = 10; i < 14; ++i)
        bytes[static_cast<std::size_t>(i)] = 0;
    page.window =
        createDialogIndirectParam(bytes, sheet, page.spec.pfnDlgProc, reinterpret_cast<LParam>(&page.spec));
    if (page.window)
        setWindowPos(page.window, HWND_TOP, state.pageArea.left, state.pageArea.top, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
    return page.window;
}

// Brings page `index` to the front; false when the page in front refuses to be left.
bool selectPage(Hwnd sheet, int index, bool askCurrent) {
    Sheet* state = sheetOf(sheet);
    if (!state || index < 0 || index >= static_cast<int>(state->pages.size()))
        return false;
    if (index == state->current)
        return true;
    Hwnd old = state->current >= 0 ? state->pages[static_cast<std::size_t>(state->current)].window : 0;
    if (askCurrent && old && notifyPage(sheet, old, PSN_KILLACTIVE))
        return false;
    Hwnd page = createPage(sheet, *state, index);
    if (!page)
        return false;
    state->current = index;
    sendMessage(state->tab, TCM_SETCURSEL, static_cast<WParam>(index), 0);
    notifyPage(sheet, page, PSN_SETACTIVE);
    showWindow(page, SW_SHOWNA);
    if (old)
        showWindow(old, SW_HIDE);
    if (Hwnd first = getNextDlgTabItem(page, 0, false); first && getActiveWindow() == sheet)
        dialogs::focusControl(sheet, first);
    return true;
}

Hwnd currentPage(Hwnd sheet) {
    Sheet* state = sheetOf(sheet);
    if (!state || state->ended || state->current < 0)
        return 0;
    return state->pages[static_cast<std::size_t>(state->current)].window;
}

void finish(Hwnd sheet, std::intptr_t result) {
    Sheet* state = sheetOf(sheet);
    if (state && state->modeless) {
        state->ended = true;
        showWindow(sheet, SW_HIDE);
        return;
    }
    endDialog(sheet, result);
}

bool apply(Hwnd sheet) {
    Sheet* state = sheetOf(sheet);
    if (!state)
        return false;
    if (notifyPage(sheet, currentPage(sheet), PSN_KILLACTIVE))
        return false;
    for (int i = 0; i < static_cast<int>(state->pages.size()); ++i) {
        Hwnd page = state->pages[static_cast<std::size_t>(i)].window;
        if (page && notifyPage(sheet, page, PSN_APPLY) == PSNRET_INVALID) {
            selectPage(sheet, i, false);
            return false;
        }
    }
    if (Hwnd button = getDlgItem(sheet, kSheetApplyId))
        enableWindow(button, false);
    return true;
}

void cancel(Hwnd sheet) {
    Sheet* state = sheetOf(sheet);
    if (!state || notifyPage(sheet, currentPage(sheet), PSN_QUERYCANCEL))
        return;
    for (Page& page : state->pages)
        if (page.window)
            notifyPage(sheet, page.window, PSN_RESET);
    finish(sheet, 0);
}

bool command(Hwnd sheet, int id) {
    switch (id) {
    case IDOK:
        if (apply(sheet))
            finish(sheet, 1);
        return true;
    case IDCANCEL:
        cancel(sheet);
        return true;
    case kSheetApplyId:
        apply(sheet);
        return true;
    }
    // Other commands (the page's own buttons do not come here) go to the page in front.
    return false;
}

std::intptr_t tabNotification(Hwnd sheet, const NMHDR& header) {
    Sheet* state = sheetOf(sheet);
    if (!state || header.hwndFrom != state->tab)
        return 0;
    if (header.code == TCN_SELCHANGING) {
        // A page that refuses to be left keeps the tab where it is.
        return notifyPage(sheet, currentPage(sheet), PSN_KILLACTIVE) ? 1 : 0;
    }
    if (header.code == TCN_SELCHANGE) {
        int index = static_cast<int>(sendMessage(state->tab, TCM_GETCURSEL, 0, 0));
        selectPage(sheet, index, false);
    }
    return 0;
}

// Ctrl+Tab and Ctrl+PageDown go to the next page, with Shift or PageUp to the one before.
bool pageKey(Hwnd sheet, const Msg& msg) {
    Sheet* state = sheetOf(sheet);
    if (!state || msg.message != WM_KEYDOWN || !(getKeyState(VK_CONTROL) & 0x8000))
        return false;
    if (msg.hwnd != sheet && !isChild(sheet, msg.hwnd))
        return false;
    bool back = false;
    if (msg.wParam == VK_TAB)
        back = getKeyState(VK_SHIFT) & 0x8000;
    else if (msg.wParam == VK_PRIOR)
        back = true;
    else if (msg.wParam != VK_NEXT)
        return false;
    auto count = static_cast<int>(state->pages.size());
    selectPage(sheet, (state->current + (back ? count - 1 : 1)) % count, true);
    return true;
}

std::intptr_t answer(Hwnd sheet, LResult value) {
    setWindowLongPtr(sheet, DWLP_MSGRESULT, value);
    return 1;
}

std::intptr_t PLATFORM_CALLBACK sheetProc(Hwnd sheet, std::uint32_t message, WParam wParam, LParam lParam) {
    Sheet* state = sheetOf(sheet);
    switch (message) {
    case WM_COMMAND:
        return command(sheet, static_cast<int>(loWord(wParam))) ? 1 : 0;
    case WM_NOTIFY:
        return answer(sheet, tabNotification(sheet, *reinterpret_cast<const NMHDR*>(lParam)));
    case WM_DESTROY:
        delete state;
        setWindowLongPtr(sheet, DWLP_USER, 0);
        return 0;
    case PSM_SETCURSEL:
        return answer(sheet, selectPage(sheet, static_cast<int>(wParam), true) ? 1 : 0);
    case PSM_CHANGED:
        if (Hwnd button = getDlgItem(sheet, kSheetApplyId))
            enableWindow(button, true);
        return answer(sheet, 0);
    case PSM_UNCHANGED:
        if (Hwnd button = getDlgItem(sheet, kSheetApplyId))
            enableWindow(button, false);
        return answer(sheet, 0);
    case PSM_PRESSBUTTON: {
        int id = wParam == PSBTN_OK ? IDOK : wParam == PSBTN_CANCEL ? IDCANCEL : kSheetApplyId;
        command(sheet, id);
        return answer(sheet, 0);
    }
    case PSM_SETTITLEA:
        setWindowText(sheet, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return answer(sheet, 0);
    case PSM_GETTABCONTROL:
        return answer(sheet, state ? static_cast<LResult>(state->tab) : 0);
    case PSM_GETCURRENTPAGEHWND:
        return answer(sheet, static_cast<LResult>(currentPage(sheet)));
    case PSM_INDEXTOHWND:
        if (!state || wParam >= state->pages.size())
            return answer(sheet, 0);
        return answer(sheet, static_cast<LResult>(createPage(sheet, *state, static_cast<int>(wParam))));
    case PSM_ISDIALOGMESSAGE: {
        const auto* msg = reinterpret_cast<const Msg*>(lParam);
        return answer(sheet, msg && (pageKey(sheet, *msg) || isDialogMessage(sheet, *msg)) ? 1 : 0);
    }
    }
    return 0;
}

Rect largestPage(const std::vector<Page>& pages) {
    Rect largest{0, 0, 0, 0};
    for (const Page& page : pages) {
        largest.right = std::max(largest.right, page.units.width());
        largest.bottom = std::max(largest.bottom, page.units.height());
    }
    return largest;
}

// The sheet's own template: tab control and buttons, sized around the largest page.
std::vector<std::uint8_t> sheetTemplate(const PROPSHEETHEADERA& header, const Rect& page) {
    int tabHeight = 14; // the tab row, dialog units
    int width = page.width() + 2 * kMargin + 4;
    int tabBottom = kMargin + tabHeight + page.height() + 4;
    int height = tabBottom + kMargin + kButtonHeight + kMargin;
    std::uint32_t style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
    DialogTemplate t(style, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, {0, 0, width, height},
                     header.pszCaption ? header.pszCaption : "");
    t.add(WC_TABCONTROL, "", kSheetTabId, {kMargin, kMargin, width - kMargin, tabBottom},
          WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
    // All four buttons are there; those the sheet does not show stay hidden, and the shown ones
    // keep to the right.
    struct Button {
        int id;
        const char* text;
        bool shown;
    };
    const Button buttons[] = {{IDOK, "OK", true},
                              {IDCANCEL, "Cancel", true},
                              {kSheetApplyId, "&Apply", !(header.dwFlags & PSH_NOAPPLYNOW)},
                              {IDHELP, "Help", (header.dwFlags & PSH_HASHELP) != 0}};
    int shown = 0;
    for (const Button& button : buttons)
        shown += button.shown ? 1 : 0;
    int x = width - kMargin - shown * (kButtonWidth + 4) + 4;
    int y = height - kMargin - kButtonHeight;
    for (const Button& button : buttons) {
        std::uint32_t kind = button.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        std::uint32_t disabled = button.id == kSheetApplyId ? WS_DISABLED : 0;
        int left = button.shown ? x : width - kMargin - kButtonWidth;
        t.add(kClassButton, button.text, button.id, {left, y, left + kButtonWidth, y + kButtonHeight},
              (button.shown ? WS_VISIBLE : 0) | WS_TABSTOP | kind | disabled);
        x += button.shown ? kButtonWidth + 4 : 0;
    }
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

Hwnd createSheet(const PROPSHEETHEADERA& header) {
    auto state = std::make_unique<Sheet>();
    state->modeless = header.dwFlags & PSH_MODELESS;
    for (std::uint32_t i = 0; i < header.nPages && header.ppsp; ++i) {
        Page page;
        page.spec = header.ppsp[i];
        const auto* start = static_cast<const std::uint8_t*>(page.spec.pResource);
        page.bytes.assign(start, start + dialogTemplateSize(start));
        std::optional<DialogSpec> spec = readDialogTemplate(page.bytes);
        if (!spec)
            return 0;
        page.units = spec->units;
        page.title =
            (page.spec.dwFlags & PSP_USETITLE) && page.spec.pszTitle ? page.spec.pszTitle : spec->title;
        state->pages.push_back(std::move(page));
    }
    if (state->pages.empty())
        return 0;
    std::vector<std::uint8_t> bytes = sheetTemplate(header, largestPage(state->pages));
    PFNPROPSHEETCALLBACK callback = (header.dwFlags & PSH_USECALLBACK) ? header.pfnCallback : nullptr;
    if (callback)
        callback(0, PSCB_PRECREATE, reinterpret_cast<LParam>(bytes.data()));
    // Shown only once its first page is in place.
    std::uint32_t style = readStyle(bytes);
    state->visible = style & WS_VISIBLE;
    writeStyle(bytes, style & ~WS_VISIBLE);
    Hwnd sheet = createDialogIndirectParam(bytes, header.hwndParent, &sheetProc, 0);
    if (!sheet)
        return 0;
    Sheet* kept = state.release();
    setWindowLongPtr(sheet, DWLP_USER, reinterpret_cast<std::intptr_t>(kept));
    kept->tab = getDlgItem(sheet, kSheetTabId);
    for (std::size_t i = 0; i < kept->pages.size(); ++i) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = kept->pages[i].title.data();
        sendMessage(kept->tab, TCM_INSERTITEMA, i, reinterpret_cast<LParam>(&item));
    }
    Rect tabRect;
    getWindowRect(kept->tab, &tabRect);
    Point origin{tabRect.left, tabRect.top};
    screenToClient(sheet, &origin);
    Rect display{0, 0, tabRect.width(), tabRect.height()};
    sendMessage(kept->tab, TCM_ADJUSTRECT, 0, reinterpret_cast<LParam>(&display));
    kept->pageArea = offsetRect(display, origin.x, origin.y);
    if (callback)
        callback(sheet, PSCB_INITIALIZED, 0);
    if (!isWindow(sheet))
        return 0;
    int start = static_cast<int>(std::min<std::uint32_t>(header.nStartPage, kept->pages.size() - 1));
    selectPage(sheet, start, false);
    return sheet;
}

} // namespace

std::intptr_t propertySheet(const PROPSHEETHEADERA& header) {
    if (header.dwSize != sizeof(PROPSHEETHEADERA))
        return -1;
    Hwnd sheet = createSheet(header);
    if (!sheet)
        return -1;
    if (header.dwFlags & PSH_MODELESS) {
        if (Sheet* state = sheetOf(sheet); state && state->visible)
            showWindow(sheet, SW_SHOW);
        return static_cast<std::intptr_t>(sheet);
    }
    return dialogs::runModal(sheet, header.hwndParent, &pageKey);
}

} // namespace platform
