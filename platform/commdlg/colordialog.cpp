/*
 * Runs the modal colour chooser: it builds a dialog template in memory, lets one dialog procedure
 * handle the messages and hands the result back through a working copy of the caller's record. The
 * full form adds red, green and blue fields and a preview to the two colour grids. Choosing a grid
 * cell writes its colour into the fields, while typing in a field updates the stored result and
 * repaints the preview. Custom colours go straight into the caller's array.
 */
#include "platform/commdlg/colordialog.h"

#include "platform/commdlg/colorgrid.h"
#include "platform/commdlg/dialogstate.h"
#include "platform/controls/button.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/controls/edit.h"
#include "platform/controls/static.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"

#include <algorithm>
#include <vector>

namespace platform {

using namespace commdlg;

namespace {

// The 48 basic colours, as 0xRRGGBB.
constexpr std::uint32_t kBasic[48] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF, 0xFF0000, 0xFFFF00,
    0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF, 0x804040, 0xFF8040, 0x00FF00, 0x008080,
    0x004080, 0x8080FF, 0x800040, 0xFF0080, 0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0,
    0x800080, 0x8000FF, 0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};

constexpr int kDefineCustom = 719;

// Goes through rgb() because a ColorRef keeps red in its lowest byte, unlike the table: 0xFF8040
// splits into red 0xFF, green 0x80 and blue 0x40.
ColorRef fromHex(std::uint32_t hex) {
    return rgb(static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
               static_cast<std::uint8_t>(hex));
}

// One per open dialog, made in init and deleted on WM_DESTROY. `choose` points at the working copy
// on chooseColor's stack, which outlives the modal dialog.
struct State {
    CHOOSECOLORA* choose = nullptr;
    bool updating = false; // the fields are being set from a colour
};

// Rectangles are left, top, right, bottom in dialog units. The short form ends after the Cancel
// button, so code that touches the preview must cope with its absence.
std::vector<std::uint8_t> chooserTemplate(bool fullOpen) {
    int width = fullOpen ? 298 : 150;
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, {0, 0, width, 186},
                     kColorDialogTitle);
    t.add(kClassStatic, "&Basic colors:", -1, {4, 4, 144, 13}, child);
    t.add(kColorGridClass, "", kColorBasicGrid, {4, 14, 144, 86}, child | WS_TABSTOP | WS_GROUP);
    t.add(kClassStatic, "&Custom colors:", -1, {4, 92, 144, 101}, child);
    t.add(kColorGridClass, "", kColorCustomGrid, {4, 102, 144, 126}, child | WS_TABSTOP | WS_GROUP);
    t.add(kClassButton, "&Define Custom Colors >>", kDefineCustom, {4, 134, 144, 148},
          child | WS_TABSTOP | WS_GROUP | (fullOpen ? WS_DISABLED : 0));
    t.add(kClassButton, "OK", IDOK, {4, 166, 48, 180}, child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Cancel", IDCANCEL, {52, 166, 96, 180}, child | WS_TABSTOP);
    if (!fullOpen) {
        auto bytes = t.bytes();
        return {bytes.begin(), bytes.end()};
    }
    t.add(kClassStatic, "", kColorPreview, {152, 14, 292, 86}, child | WS_BORDER);
    t.add(kClassStatic, "Color|Solid", -1, {152, 88, 292, 97}, child | SS_CENTER);
    const std::pair<int, const char*> fields[] = {
        {kColorRedField, "&Red:"}, {kColorGreenField, "&Green:"}, {kColorBlueField, "Bl&ue:"}};
    // Rows start at 104, 120 and 136; each label sits 2 units lower than its field to line up with
    // the text.
    int y = 104;
    for (auto [id, label] : fields) {
        t.add(kClassStatic, label, -1, {200, y + 2, 232, y + 11}, child | SS_RIGHT);
        t.add(kClassEdit, "", id, {236, y, 266, y + 12},
              child | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER);
        y += 16;
    }
    t.add(kClassButton, "&Add to Custom Colors", kColorAddCustom, {152, 166, 292, 180},
          child | WS_TABSTOP | WS_GROUP);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

State* stateOf(Hwnd dialog) {
    return dialogState<State>(dialog);
}

// A typed 300 counts as 255, and a field that cannot be read as a number counts as 0.
int fieldValue(Hwnd dialog, int id) {
    bool ok = false;
    int value = getDlgItemInt(dialog, id, &ok, false);
    return ok ? std::clamp(value, 0, 255) : 0;
}

ColorRef currentColor(Hwnd dialog) {
    return rgb(static_cast<std::uint8_t>(fieldValue(dialog, kColorRedField)),
               static_cast<std::uint8_t>(fieldValue(dialog, kColorGreenField)),
               static_cast<std::uint8_t>(fieldValue(dialog, kColorBlueField)));
}

// Setting a field makes it send EN_CHANGE at once. Without the `updating` flag, going from black
// to (255, 128, 64) would store the half-finished (255, 0, 0) after the first field. The result is
// therefore written once, after all three.
void showColor(Hwnd dialog, ColorRef color) {
    State* state = stateOf(dialog);
    state->updating = true;
    setDlgItemInt(dialog, kColorRedField, redOf(color), false);
    setDlgItemInt(dialog, kColorGreenField, greenOf(color), false);
    setDlgItemInt(dialog, kColorBlueField, blueOf(color), false);
    state->updating = false;
    state->choose->rgbResult = color;
    if (Hwnd preview = getDlgItem(dialog, kColorPreview))
        controls::redraw(preview);
}

void init(Hwnd dialog, CHOOSECOLORA* choose) {
    // The state has to exist before showColor runs, since that reads it back from the dialog.
    newDialogState<State>(dialog).choose = choose;
    ColorRef basic[48];
    for (int i = 0; i < 48; ++i)
        basic[i] = fromHex(kBasic[i]);
    sendDlgItemMessage(dialog, kColorBasicGrid, kGridSetColors, 48, reinterpret_cast<LParam>(basic));
    sendDlgItemMessage(dialog, kColorCustomGrid, kGridSetColors, 16,
                       reinterpret_cast<LParam>(choose->lpCustColors));
    ColorRef start = (choose->Flags & CC_RGBINIT) ? choose->rgbResult : rgb(0, 0, 0);
    // The loop does not stop at a match, so for a colour listed twice the later cell ends up
    // selected: 0x400040 stands at 38 and 46, and 46 wins.
    for (int i = 0; i < 48; ++i)
        if (basic[i] == start)
            sendDlgItemMessage(dialog, kColorBasicGrid, kGridSetSelection, static_cast<WParam>(i), 0);
    showColor(dialog, start);
}

void gridChosen(Hwnd dialog, int grid) {
    auto cell = sendDlgItemMessage(dialog, grid, kGridGetSelection, 0, 0);
    if (cell < 0)
        return;
    // Clearing the other grid leaves one selection between the two. addCustom depends on this: a
    // leftover custom cell would be overwritten after the user had moved on to a basic colour.
    int other = grid == kColorBasicGrid ? kColorCustomGrid : kColorBasicGrid;
    sendDlgItemMessage(dialog, other, kGridSetSelection, static_cast<WParam>(-1), 0);
    showColor(dialog, static_cast<ColorRef>(
                          sendDlgItemMessage(dialog, grid, kGridGetColor, static_cast<WParam>(cell), 0)));
}

void addCustom(Hwnd dialog) {
    State* state = stateOf(dialog);
    auto cell = sendDlgItemMessage(dialog, kColorCustomGrid, kGridGetSelection, 0, 0);
    // Without a chosen cell the colours fill the custom cells in turn.
    static int next = 0;
    // `next` outlives the dialog and is shared by all of them: the first 16 additions without a
    // selection fill cells 0 to 15, and the 17th returns to cell 0.
    int at = cell >= 0 ? static_cast<int>(cell) : next++ % 16;
    ColorRef color = currentColor(dialog);
    // Written both to the array and to the grid, so that the caller's data and the display agree.
    state->choose->lpCustColors[at] = color;
    sendDlgItemMessage(dialog, kColorCustomGrid, kGridSetColor, static_cast<WParam>(at),
                       static_cast<LParam>(color));
}

std::intptr_t PLATFORM_CALLBACK chooserProc(Hwnd dialog, std::uint32_t message, WParam wParam,
                                            LParam lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, reinterpret_cast<CHOOSECOLORA*>(lParam));
        return 1;
    case WM_CTLCOLORSTATIC:
        // The preview shows the current colour.
        if (static_cast<Hwnd>(lParam) == getDlgItem(dialog, kColorPreview)) {
            // The brush is still in use after this returns, so it is kept and deleted only when
            // the next one is requested.
            static GdiHandle brush = nullptr;
            if (brush)
                deleteObject(brush);
            brush = createSolidBrush(currentColor(dialog));
            return reinterpret_cast<std::intptr_t>(brush);
        }
        return 0;
    case WM_COMMAND: {
        int id = static_cast<int>(loWord(wParam));
        State* state = stateOf(dialog);
        if (id == kColorBasicGrid || id == kColorCustomGrid) {
            gridChosen(dialog, id);
        } else if ((id == kColorRedField || id == kColorGreenField || id == kColorBlueField) &&
                   hiWord(wParam) == EN_CHANGE && state && !state->updating) {
            // The fields are not rewritten here, which would disturb the user's typing. Grid
            // selections stay too, so an edited colour can be added to the chosen custom cell.
            state->choose->rgbResult = currentColor(dialog);
            controls::redraw(getDlgItem(dialog, kColorPreview));
        } else if (id == kColorAddCustom) {
            addCustom(dialog);
        } else if (id == IDOK) {
            state->choose->rgbResult = currentColor(dialog);
            endDialog(dialog, 1);
        } else if (id == IDCANCEL) {
            endDialog(dialog, 0);
        }
        return 1;
    }
    case WM_DESTROY:
        deleteDialogState<State>(dialog);
        return 0;
    }
    return 0;
}

} // namespace

bool chooseColor(CHOOSECOLORA& choose) {
    if (choose.lStructSize != sizeof(CHOOSECOLORA) || !choose.lpCustColors)
        return false;
    // The template names the grid's window class, so it must be registered before the dialog is
    // created.
    registerColorGrid();
    // The copy keeps a cancelled dialog from changing the caller's rgbResult. Its lpCustColors
    // still points at the caller's 16 entries, so added custom colours remain even after Cancel.
    CHOOSECOLORA working = choose;
    std::vector<std::uint8_t> bytes = chooserTemplate(choose.Flags & CC_FULLOPEN);
    std::intptr_t result =
        dialogBoxIndirectParam(bytes, choose.hwndOwner, &chooserProc, reinterpret_cast<LParam>(&working));
    // Only OK ends the dialog with 1; Cancel gives 0, and any other value counts as no choice as
    // well.
    if (result != 1)
        return false;
    choose.rgbResult = working.rgbResult;
    return true;
}

} // namespace platform
