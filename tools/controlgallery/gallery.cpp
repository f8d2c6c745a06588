/*
 * Shows one dialog full of controls and writes what happens in it, line by line, to a stream.
 * run() shows it modally and create() modelessly; both hand the same template to dialogProc, which
 * fills the controls on WM_INITDIALOG and later logs commands, notifications and scrolling, and
 * draws the owner-drawn items. The stream and the picture are globals shared by these functions,
 * so the stream must stay open as long as a dialog lives. listControls() works apart from this and
 * prints where the children of a given dialog are.
 */
#include "tools/controlgallery/gallery.h"

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/controls/ownerdraw.h"
#include "platform/controls/progress.h"
#include "platform/controls/richedit.h"
#include "platform/controls/static.h"
#include "platform/controls/tabcontrol.h"
#include "platform/controls/trackbar.h"
#include "platform/dialog/dialog.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tools/controlgallery/gallery_dialogs.h"

#include <string>

namespace gallery {

using namespace platform;

namespace {

// Set before the dialog is made, because dialogProc already receives messages during creation. The
// latest run() or create() decides where every dialog writes.
std::FILE* g_out = stdout;
GdiHandle g_picture = nullptr;

// Indexed by the item data 0 to 3 of the owner-drawn list; the names below must keep the same
// order and length.
constexpr ColorRef kSwatches[] = {rgb(192, 0, 0), rgb(0, 128, 0), rgb(0, 0, 192), rgb(192, 192, 0)};
constexpr const char* kSwatchNames[] = {"Red", "Green", "Blue", "Yellow"};

// Paints a gradient in one-pixel columns, from rgb(0, 0, 255) at x = 0 to rgb(0, 235, 20) at x =
// 47. The factor 5 fits a byte up to x = 51; a wider picture would wrap.
GdiHandle makePicture() {
    GdiHandle bitmap = createBitmap(48, 28);
    DcHandle dc = createCompatibleDc();
    GdiHandle old = selectObject(dc, bitmap);
    for (int x = 0; x < 48; ++x) {
        GdiHandle brush = createSolidBrush(
            rgb(0, static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(255 - x * 5)));
        fillRect(dc, {x, 0, x + 1, 28}, brush);
        deleteObject(brush);
    }
    // The bitmap must leave the DC before it can be used elsewhere, and the DC gets its own object
    // back before it is deleted.
    selectObject(dc, old);
    deleteDc(dc);
    return bitmap;
}

void fillListView(Hwnd dialog) {
    int at = 0;
    for (const char* name :
         {"Midnight Blue", "Green", "Grey 1", "Black/White", "Grey 2", "Hot Metal", "Producer"}) {
        // A writable copy, since pszText is not const. It dies with this pass, so the control has
        // to take the text during the send.
        std::string text = name;
        LVITEMA item;
        item.mask = LVIF_TEXT;
        item.iItem = at++;
        item.pszText = text.data();
        sendDlgItemMessage(dialog, kListView, LVM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item));
    }
    LVITEMA selected;
    // Only the state bits named in stateMask change. The row goes in the WPARAM, counted from 0,
    // so this selects and focuses the second one.
    selected.state = LVIS_SELECTED | LVIS_FOCUSED;
    selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    sendDlgItemMessage(dialog, kListView, LVM_SETITEMSTATE, 1, reinterpret_cast<LParam>(&selected));
}

// Formats the characters from..to of the rich text.
void format(Hwnd rich, int from, int to, std::uint32_t mask, std::uint32_t effects, ColorRef color = 0,
            int twips = 0) {
    // The range becomes the control's selection and stays so afterwards, which fillRichEdit()
    // relies on. `to` is exclusive, and colour and size take effect only when the mask names them.
    sendMessage(rich, EM_SETSEL, static_cast<WParam>(from), to);
    CHARFORMATA f;
    f.dwMask = mask;
    f.dwEffects = effects;
    f.crTextColor = color;
    f.yHeight = twips;
    sendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LParam>(&f));
}

void fillRichEdit(Hwnd dialog) {
    Hwnd rich = getDlgItem(dialog, kRichEdit);
    setWindowText(rich, "Rich text\nDriver:\t1.4.0.2\nFirmware:\t1.0a\nItalic, coloured and larger words, "
                        "in paragraphs that wrap and scroll.\nDevice ready !");
    // 0 to -1 selects the whole text, so the tab stop at 1000 twips, about 0.7 inch, reaches every
    // paragraph.
    sendMessage(rich, EM_SETSEL, 0, -1);
    PARAFORMAT tabs;
    tabs.dwMask = PFM_TABSTOPS | PFM_STARTINDENT;
    tabs.cTabCount = 1;
    tabs.rgxTabs[0] = 1000;
    sendMessage(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LParam>(&tabs));
    // Gives the index of a line's first character. Lines are counted as displayed, so a wrapped
    // line above would shift the numbers used below.
    auto lineStart = [&](int line) {
        return static_cast<int>(sendMessage(rich, EM_LINEINDEX, static_cast<WParam>(line), 0));
    };
    // Also leaves the title selected, and the centring that follows applies to that selection.
    format(rich, 0, lineStart(1), CFM_BOLD, CFE_BOLD);
    PARAFORMAT centre;
    centre.dwMask = PFM_ALIGNMENT;
    centre.wAlignment = PFA_CENTER;
    sendMessage(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LParam>(&centre));
    // Offsets within the fourth line: "Italic" is 0 to 6, "coloured" 8 to 16, "larger" 21 to 27.
    // They must follow changes to the text. The size of 240 twips is 12 points.
    int italic = lineStart(3);
    format(rich, italic, italic + 6, CFM_ITALIC, CFE_ITALIC);
    format(rich, italic + 8, italic + 16, CFM_COLOR, 0, rgb(192, 0, 0));
    format(rich, italic + 21, italic + 27, CFM_SIZE, 0, 0, 240);
    // Drops the selection left by the last format() and puts the caret at the start.
    sendMessage(rich, EM_SETSEL, 0, 0);
}

void fill(Hwnd dialog) {
    fillListView(dialog);
    fillRichEdit(dialog);
    for (const char* name : {"Pear", "Apple", "Quince", "Cherry", "Plum", "Damson", "Medlar", "Fig"})
        sendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LParam>(name));
    // Passes a number instead of a string; drawSwatch() gets it back as itemData and uses it as
    // the index of the colour and name.
    for (int i = 0; i < 4; ++i)
        sendDlgItemMessage(dialog, kOwnerList, LB_ADDSTRING, 0, i);
    int data = 10;
    for (const char* name : {"96 kHz", "44.1 kHz", "48 kHz", "88.2 kHz", "192 kHz", "32 kHz", "22.05 kHz"}) {
        // The index returned by the insertion is used for the data, so each name keeps its number
        // even in a sorting list: "96 kHz" gets 10, "22.05 kHz" 16.
        auto at = sendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(name));
        sendDlgItemMessage(dialog, kCombo, CB_SETITEMDATA, static_cast<WParam>(at), data++);
    }
    sendDlgItemMessage(dialog, kCombo, CB_SETCURSEL, 2, 0);
    for (const char* name : {"Output", "Monitor", "Misc"}) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        std::string text = name;
        item.pszText = text.data();
        // Inserting at the current count appends, so the tabs keep this order.
        auto count = sendDlgItemMessage(dialog, kTabs, TCM_GETITEMCOUNT, 0, 0);
        sendDlgItemMessage(dialog, kTabs, TCM_INSERTITEMA, static_cast<WParam>(count),
                           reinterpret_cast<LParam>(&item));
    }
    // The low word is the minimum and the high word the maximum. The range comes before the
    // position, which a trackbar limits to its range.
    sendDlgItemMessage(dialog, kSlider, TBM_SETRANGE, 1, makeLParam(0, 63));
    sendDlgItemMessage(dialog, kSlider, TBM_SETTICFREQ, 5, 0);
    sendDlgItemMessage(dialog, kSlider, TBM_SETPOS, 1, 20);
    sendDlgItemMessage(dialog, kVerticalSlider, TBM_SETRANGE, 1, makeLParam(0, 10));
    sendDlgItemMessage(dialog, kVerticalSlider, TBM_SETPOS, 1, 3);
    sendDlgItemMessage(dialog, kProgress, PBM_SETPOS, 40, 0);
    checkDlgButton(dialog, kAutoCheck, BST_CHECKED);
    checkDlgButton(dialog, kAutoRadio1, BST_CHECKED);
    g_picture = makePicture();
    sendDlgItemMessage(dialog, kBitmap, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LParam>(g_picture));
}

void drawOwnerButton(const DRAWITEMSTRUCT& item) {
    Rect r = item.rcItem;
    // BF_ADJUST shrinks r to the inside of the border, so the fill and the text leave the edge
    // intact.
    drawEdge(item.hDC, r, (item.itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    GdiHandle brush = createSolidBrush((item.itemState & ODS_SELECTED) ? rgb(0, 0, 128) : rgb(0, 128, 128));
    fillRect(item.hDC, r, brush);
    deleteObject(brush);
    setTextColor(item.hDC, rgb(255, 255, 255));
    setBkMode(item.hDC, TRANSPARENT);
    drawText(item.hDC, "Owner-drawn", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void drawSwatch(const DRAWITEMSTRUCT& item) {
    // An empty list asks for item -1 to be drawn, which as an unsigned value is caught here too.
    if (item.itemID >= 4)
        return;
    bool selected = item.itemState & ODS_SELECTED;
    GdiHandle back = createSolidBrush(getSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    fillRect(item.hDC, item.rcItem, back);
    deleteObject(back);
    // With items 16 pixels high this is a 12 by 12 square; the text begins 18 pixels from the
    // item's left edge.
    Rect swatch{item.rcItem.left + 2, item.rcItem.top + 2, item.rcItem.left + 14, item.rcItem.bottom - 2};
    GdiHandle brush = createSolidBrush(kSwatches[item.itemData]);
    fillRect(item.hDC, swatch, brush);
    deleteObject(brush);
    setTextColor(item.hDC, getSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    setBkMode(item.hDC, TRANSPARENT);
    Rect text{swatch.right + 4, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
    drawText(item.hDC, kSwatchNames[item.itemData], text, DT_VCENTER | DT_SINGLELINE);
}

void command(Hwnd dialog, int id, int code) {
    // Logged before anything is done, so the line precedes the output of whatever the command
    // opens. Codes other than a click are only logged.
    std::fprintf(g_out, "command %d %d\n", id, code);
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case IDOK:
    case IDCANCEL:
        // The id becomes the result of the modal dialog, and so of run().
        endDialog(dialog, id);
        break;
    case kCheck:
        // This box does not toggle by itself: the dialog flips it on each click, unlike
        // kAutoCheck.
        checkDlgButton(dialog, kCheck, isDlgButtonChecked(dialog, kCheck) ? BST_UNCHECKED : BST_CHECKED);
        break;
    case kRadio:
        checkDlgButton(dialog, kRadio, BST_CHECKED);
        break;
    case kStep:
        sendDlgItemMessage(dialog, kProgress, PBM_STEPIT, 0, 0);
        std::fprintf(g_out, "progress %d\n",
                     static_cast<int>(sendDlgItemMessage(dialog, kProgress, PBM_GETPOS, 0, 0)));
        break;
    case kSheet:
        runSheet(dialog, g_out);
        break;
    case kColour:
        chooseColour(dialog, g_out);
        break;
    case kFile:
        chooseFile(dialog, g_out);
        break;
    case kMenu:
        popupMenu(dialog, g_out);
        break;
    }
}

std::intptr_t PLATFORM_CALLBACK dialogProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_INITDIALOG:
        fill(dialog);
        addTrayIcon(dialog);
        return 1;
    case WM_COMMAND:
        command(dialog, static_cast<int>(loWord(wParam)), static_cast<int>(hiWord(wParam)));
        return 1;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Comes with every repaint and would flood the log; 0 lets the control draw itself.
        if (header->code == NM_CUSTOMDRAW)
            return 0;
        std::fprintf(g_out, "notify %d %d\n", static_cast<int>(header->idFrom),
                     static_cast<int>(header->code));
        // Sent after the change, so the tab asked for is the new one.
        if (header->code == TCN_SELCHANGE)
            std::fprintf(g_out, "tab %d\n",
                         static_cast<int>(sendMessage(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return 1;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // A trackbar sends its own handle here. The position is asked of it because the message
        // carries one only for thumb movements.
        auto control = static_cast<Hwnd>(lParam);
        std::fprintf(g_out, "%s %d %d %d\n", message == WM_HSCROLL ? "hscroll" : "vscroll",
                     getDlgCtrlID(control), static_cast<int>(loWord(wParam)),
                     static_cast<int>(sendMessage(control, TBM_GETPOS, 0, 0)));
        return 1;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == kOwnerButton)
            drawOwnerButton(item);
        else
            drawSwatch(item);
        return 1;
    }
    case WM_MEASUREITEM:
        // Can arrive before WM_INITDIALOG, so it must not depend on anything fill() sets up.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
        return 1;
    case WM_DESTROY:
        removeTrayIcon(dialog);
        return 0;
    }
    return trayMessage(dialog, message, wParam, lParam, g_out);
}

} // namespace

std::intptr_t run(std::FILE* out) {
    g_out = out;
    std::vector<std::uint8_t> bytes = dialogTemplate();
    std::intptr_t result = dialogBoxIndirectParam(bytes, 0, &dialogProc, 0);
    // Deleted only once the dialog is gone, as its static control shows the picture until then.
    // Clearing the handle keeps a later run() from deleting it twice.
    if (g_picture)
        deleteObject(g_picture);
    g_picture = nullptr;
    return result;
}

// Returns while the dialog is still open, so the caller has to pump its messages.
Hwnd create(std::FILE* out) {
    g_out = out;
    std::vector<std::uint8_t> bytes = dialogTemplate();
    // The style is the template's first four bytes, little-endian: 0x10 in byte 3 is 0x10000000. A
    // modeless dialog stays hidden without it.
    std::vector<std::uint8_t> shown = bytes;
    // The template's style gains WS_VISIBLE.
    shown[3] |= 0x10;
    return createDialogIndirectParam(shown, 0, &dialogProc, 0);
}

void listControls(Hwnd dialog, std::FILE* out) {
    char name[64];
    // Walks the direct children in z-order; controls nested inside them are not listed.
    for (Hwnd child = getWindow(dialog, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        Rect r;
        getWindowRect(child, &r);
        Point origin{r.left, r.top};
        // Window rectangles are in screen coordinates; converting the corner makes the output
        // independent of where the dialog stands.
        screenToClient(dialog, &origin);
        getClassName(child, name, sizeof name);
        std::fprintf(out, "%d %s %d %d %d %d\n", getDlgCtrlID(child), name, origin.x, origin.y, r.width(),
                     r.height());
    }
}

} // namespace gallery
