/*
 * Builds dialog windows from templates in memory and runs the modal loop.
 * createDialogIndirectParam parses the template, measures its font to turn dialog units into
 * pixels, creates the window hidden, then its controls, and shows it only after WM_INITDIALOG. A
 * DialogInfo record, held in the window's memory, carries the font, base units, default button and
 * modal result between these functions. endDialog only marks that record and hides the window;
 * runModal notices the mark, leaves its loop and destroys the dialog.
 */
#include "platform/controls/control_base.h"
#include "platform/dialog/dialog_internal.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

namespace platform {

using namespace dialogs;

namespace {

// The record's pointer lies behind the program's own slot at DWLP_USER, so writing that slot
// leaves it intact. With 8-byte LResult and DlgProc the offsets are 0, 8, 16 and, for this one,
// 24.
constexpr int kInfoOffset = DWLP_USER + static_cast<int>(sizeof(LResult));

// The base units of a font, as the system measures them: the average width of the 52 letters
// (rounded) and the character cell height.
void measureBaseUnits(GdiHandle font, int& baseX, int& baseY) {
    DcHandle dc = createCompatibleDc();
    selectObject(dc, controls::fontOr(font));
    Size size;
    getTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", size);
    TextMetric metrics;
    getTextMetrics(dc, metrics);
    deleteDc(dc);
    // Rounds the average in integers: a width of 338 gives 338 / 26 = 13, then (13 + 1) / 2 = 7
    // for an average of 6.5.
    baseX = (size.cx / 26 + 1) / 2;
    baseY = metrics.tmHeight;
}

// A base unit is 4 dialog units across and 8 down. Edges are converted, not widths, and each
// division truncates: with baseX 7, left 10 and right 60 become 17 and 105, so the width is 88.
Rect toPixels(const Rect& units, int baseX, int baseY) {
    return {units.left * baseX / 4, units.top * baseY / 8, units.right * baseX / 4, units.bottom * baseY / 8};
}

// Null with owned false means the template names no font; measureBaseUnits then falls back through
// fontOr. When owned is true the font has to be deleted by whoever holds the record.
GdiHandle makeFont(const DialogSpec& spec, bool& owned) {
    owned = false;
    if (!(spec.style & DS_SETFONT) || spec.font.empty())
        return nullptr;
    FontSpec font;
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11, so
    // the height is -11.
    font.face = spec.font;
    // Points at 96 pixels an inch, negative: the character height.
    font.height = -((spec.pointSize * 96 + 36) / 72);
    owned = true;
    return createFont(font);
}

// The template's size is that of the client area, so the frame is added around it. Its position is
// that of the outer corner: adjustWindowRect may move left to -3, and subtracting that puts the
// frame's edge, not the client's, at the origin.
Rect dialogWindowRect(const DialogSpec& spec, Hwnd owner, int baseX, int baseY) {
    Rect client = toPixels(spec.units, baseX, baseY);
    Rect window{0, 0, client.width(), client.height()};
    adjustWindowRect(&window, spec.style);
    Point origin{client.left, client.top};
    if (spec.style & WS_CHILD) {
        // A child dialog (a property page) sits in its parent's client area.
        return offsetRect(window, origin.x - window.left, origin.y - window.top);
    }
    // Positions count from the owner's client area unless DS_ABSALIGN makes them screen
    // coordinates.
    if (owner && !(spec.style & DS_ABSALIGN))
        clientToScreen(owner, &origin);
    return offsetRect(window, origin.x - window.left, origin.y - window.top);
}

void createItem(Hwnd dialog, const DialogSpec& spec, const DialogItemSpec& item, GdiHandle font, int baseX,
                int baseY) {
    Rect r = toPixels(item.units, baseX, baseY);
    std::uint32_t style = item.style | WS_CHILD;
    std::uint32_t exStyle = item.exStyle;
    // Three-dimensional dialogs give bordered controls a sunken client edge instead.
    if ((spec.style & DS_3DLOOK) && (style & WS_BORDER)) {
        style &= ~WS_BORDER;
        exStyle |= WS_EX_CLIENTEDGE;
    }
    // Points into the parsed template, which lives only until createDialogIndirectParam returns; a
    // control must copy what it wants to keep.
    void* createParams =
        item.creationData.empty() ? nullptr : const_cast<std::uint8_t*>(item.creationData.data());
    // Created hidden and shown after WM_SETFONT, so the control does not appear in the wrong font
    // first. One that cannot be created is skipped and the dialog goes on without it.
    Hwnd control =
        createWindowEx(exStyle, item.className, item.text, style & ~WS_VISIBLE, r.left, r.top, r.width(),
                       r.height(), dialog, static_cast<std::uintptr_t>(item.id), createParams);
    if (!control)
        return;
    if (font)
        sendMessage(control, WM_SETFONT, reinterpret_cast<WParam>(font), 0);
    if (style & WS_VISIBLE)
        showWindow(control, SW_SHOWNA);
}

void centre(Hwnd dialog, Hwnd owner) {
    Rect window;
    getWindowRect(dialog, &window);
    Rect area{0, 0, 1024, 768};
    if (owner)
        getWindowRect(owner, &area);
    // An owner at 100 that is 600 wide and a dialog 400 wide give x = 100 + 200 / 2 = 200. A
    // dialog wider than the area starts left of it.
    int x = area.left + (area.width() - window.width()) / 2;
    int y = area.top + (area.height() - window.height()) / 2;
    setWindowPos(dialog, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

Hwnd createDialogIndirectParam(std::span<const std::uint8_t> dialogTemplate, Hwnd owner, DlgProc proc,
                               LParam initParam) {
    registerDialogClass();
    std::optional<DialogSpec> spec = readDialogTemplate(dialogTemplate);
    if (!spec)
        return 0;
    // Made before the window, because the window's size depends on the font's base units.
    auto* info = new DialogInfo;
    info->font = makeFont(*spec, info->ownsFont);
    measureBaseUnits(info->font, info->baseX, info->baseY);
    Rect r = dialogWindowRect(*spec, owner, info->baseX, info->baseY);
    std::string className = spec->className.empty() ? WC_DIALOG : spec->className;
    Hwnd dialog = createWindowEx(spec->exStyle, className, spec->title, spec->style & ~WS_VISIBLE, r.left,
                                 r.top, r.width(), r.height(), owner, 0, nullptr);
    // No window holds the record yet, so it and an owned font are released here.
    if (!dialog) {
        if (info->ownsFont)
            deleteObject(info->font);
        delete info;
        return 0;
    }
    setWindowLongPtr(dialog, kInfoOffset, reinterpret_cast<std::intptr_t>(info));
    // Stored only now, so the DlgProc does not see messages sent during createWindowEx.
    setWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<std::intptr_t>(proc));
    if (info->font)
        sendMessage(dialog, WM_SETFONT, reinterpret_cast<WParam>(info->font), 0);
    for (const DialogItemSpec& item : spec->items) {
        createItem(dialog, *spec, item, info->font, info->baseX, info->baseY);
        // Messages sent while adding a control can run program code that destroys the dialog; info
        // must not be used after that.
        if (!isWindow(dialog))
            return 0;
    }
    // The template's default push button is the dialog's default.
    for (const DialogItemSpec& item : spec->items)
        if (item.className == "Button" && (item.style & 0x0F) == 0x01)
            info->defaultId = item.id;
    if (spec->style & DS_CENTER)
        centre(dialog, owner);
    // Found before WM_INITDIALOG because that message carries it. A nonzero answer asks for the
    // focus to be set there; zero leaves the focus as the DlgProc arranged it.
    Hwnd first = getNextDlgTabItem(dialog, 0, false);
    bool focus = sendMessage(dialog, WM_INITDIALOG, static_cast<WParam>(first), initParam) != 0;
    if (!isWindow(dialog))
        return 0;
    if (focus && first)
        info->savedFocus = first;
    if (spec->style & WS_VISIBLE)
        showWindow(dialog, (spec->style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    if (focus && first && isWindowVisible(dialog))
        focusControl(dialog, first);
    return dialog;
}

std::intptr_t dialogBoxIndirectParam(std::span<const std::uint8_t> dialogTemplate, Hwnd owner, DlgProc proc,
                                     LParam initParam) {
    Hwnd dialog = createDialogIndirectParam(dialogTemplate, owner, proc, initParam);
    if (!dialog)
        return -1;
    return runModal(dialog, owner);
}

// Fetches the record again after each message, since handling one may destroy the dialog.
std::intptr_t dialogs::runModal(Hwnd dialog, Hwnd owner, bool (*preTranslate)(Hwnd, const Msg&)) {
    DialogInfo* info = infoOf(dialog);
    // Remembered so that an owner that was already disabled stays disabled afterwards.
    bool ownerWasEnabled = owner && isWindowEnabled(owner);
    if (ownerWasEnabled)
        enableWindow(owner, false);
    // A DlgProc may call endDialog during WM_INITDIALOG; the dialog is then not shown here and the
    // loop does not start.
    if (info && !info->ended)
        showWindow(dialog, SW_SHOW);
    Msg msg;
    while (info && !info->ended && isWindow(dialog)) {
        int got = getMessage(&msg, 0, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends the loop and goes on to the loop outside.
            if (got == 0)
                postQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (preTranslate && preTranslate(dialog, msg)) {
            info = infoOf(dialog);
            continue;
        }
        // The loop takes messages for all windows of the thread; those not meant for the dialog
        // are dispatched normally.
        if (!isDialogMessage(dialog, msg)) {
            translateMessage(msg);
            dispatchMessage(msg);
        }
        info = infoOf(dialog);
    }
    // Read before destroyWindow, while the record can still be reached. A dialog destroyed without
    // endDialog gives -1.
    std::intptr_t result = info ? info->result : -1;
    // Enabled before the dialog is destroyed, so that the system can activate the owner instead of
    // another program's window.
    if (ownerWasEnabled)
        enableWindow(owner, true);
    if (isWindow(dialog))
        destroyWindow(dialog);
    if (owner && isWindow(owner) && isWindowVisible(owner))
        setActiveWindow(owner);
    return result;
}

bool endDialog(Hwnd dialog, std::intptr_t result) {
    DialogInfo* info = infoOf(dialog);
    if (!info)
        return false;
    info->ended = true;
    info->result = result;
    showWindow(dialog, SW_HIDE);
    // Wake the modal loop, which may be asleep.
    postMessage(dialog, WM_NULL, 0, 0);
    return true;
}

bool mapDialogRect(Hwnd dialog, Rect* rect) {
    DialogInfo* info = infoOf(dialog);
    if (!info || !rect)
        return false;
    *rect = toPixels(*rect, info->baseX, info->baseY);
    return true;
}

std::int32_t getDialogBaseUnits() {
    int baseX = 0, baseY = 0;
    measureBaseUnits(getStockObject(SYSTEM_FONT), baseX, baseY);
    // Base units of 7 and 16 pack to 16 * 65536 + 7 = 1048583.
    return static_cast<std::int32_t>(makeLParam(baseX, baseY));
}

} // namespace platform
