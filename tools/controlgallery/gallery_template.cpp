#include "tools/controlgallery/gallery.h"

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/controls/progress.h"
#include "platform/controls/richedit.h"
#include "platform/controls/static.h"
#include "platform/controls/tabcontrol.h"
#include "platform/controls/trackbar.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"

namespace gallery {

using namespace platform;

namespace {

constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

void addButtons(DialogTemplate& t) {
    t.add(kClassButton, "Buttons", kButtonGroup, {7, 4, 137, 112}, kChild | BS_GROUPBOX);
    t.add(kClassButton, "&Push", kPush, {14, 16, 64, 30}, kChild | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON);
    t.add(kClassButton, "&Default", kDefault, {72, 16, 128, 30}, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Check box", kCheck, {14, 36, 128, 46}, kChild | WS_TABSTOP | BS_CHECKBOX);
    t.add(kClassButton, "&Auto check box", kAutoCheck, {14, 48, 128, 58},
          kChild | WS_TABSTOP | BS_AUTOCHECKBOX);
    t.add(kClassButton, "Radio button", kRadio, {14, 60, 128, 70}, kChild | WS_TABSTOP | BS_RADIOBUTTON);
    t.add(kClassButton, "Auto radio &1", kAutoRadio1, {14, 72, 128, 82},
          kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "Auto radio &2", kAutoRadio2, {14, 84, 128, 94}, kChild | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "Owner", kOwnerButton, {14, 96, 128, 108},
          kChild | WS_TABSTOP | WS_GROUP | BS_OWNERDRAW);
}

void addStatics(DialogTemplate& t) {
    t.add(kClassStatic, "&Static text, wrapped over two lines of the gallery", kText, {7, 118, 137, 136},
          kChild | SS_LEFT);
    t.add(kClassStatic, "", kFrame, {7, 140, 67, 170}, kChild | SS_ETCHEDFRAME);
    t.add(kClassStatic, "", kBitmap, {75, 140, 137, 170}, kChild | SS_BITMAP | SS_CENTERIMAGE);
}

void addFields(DialogTemplate& t) {
    t.add(kClassStatic, "&Name:", -1, {145, 7, 185, 17}, kChild | SS_LEFT);
    t.add(kClassEdit, "Single line", kEdit, {186, 5, 270, 17},
          kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    t.add(kClassEdit, "Centred", kCentredEdit, {145, 21, 205, 33},
          kChild | WS_TABSTOP | WS_BORDER | ES_CENTER);
    t.add(kClassEdit, "Read-only", kReadOnlyEdit, {210, 21, 270, 33},
          kChild | WS_TABSTOP | WS_BORDER | ES_READONLY);
    t.add(kClassEdit,
          "A multi-line read-only text that wraps its words at the edge of the field and scrolls with its "
          "scroll bar, as an agreement text does.",
          kMultiEdit, {145, 37, 270, 69},
          kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY);
    t.add(kClassListBox, "", kList, {145, 73, 205, 121},
          kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY);
    t.add(kClassListBox, "", kOwnerList, {210, 73, 270, 121},
          kChild | WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED);
    t.add(kClassComboBox, "", kCombo, {145, 125, 270, 185},
          kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT);
}

void addCommonControls(DialogTemplate& t) {
    t.add(TRACKBAR_CLASS, "", kSlider, {278, 4, 393, 26}, kChild | WS_TABSTOP | TBS_AUTOTICKS | TBS_HORZ);
    t.add(TRACKBAR_CLASS, "", kVerticalSlider, {278, 30, 300, 100},
          kChild | WS_TABSTOP | TBS_VERT | TBS_BOTH);
    t.add(PROGRESS_CLASS, "", kProgress, {304, 30, 393, 40}, kChild);
    t.add(WC_TABCONTROL, "", kTabs, {304, 46, 393, 100}, kChild | WS_TABSTOP);
    t.add(WC_LISTVIEW, "", kListView, {278, 104, 393, 140},
          kChild | WS_TABSTOP | WS_BORDER | LVS_LIST | LVS_SHOWSELALWAYS);
    t.add(RICHEDIT_CLASSA, "", kRichEdit, {278, 144, 393, 185},
          kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY);
}

void addCommands(DialogTemplate& t) {
    const std::pair<int, const char*> commands[] = {{kSheet, "S&heet..."},
                                                    {kColour, "&Colour..."},
                                                    {kFile, "&File..."},
                                                    {kMenu, "&Menu..."},
                                                    {kStep, "S&tep"}};
    int x = 7;
    for (auto [id, text] : commands) {
        t.add(kClassButton, text, id, {x, 192, x + 50, 206}, kChild | WS_TABSTOP | BS_PUSHBUTTON);
        x += 54;
    }
    t.add(kClassButton, "OK", IDOK, {289, 192, 339, 206}, kChild | WS_TABSTOP | BS_PUSHBUTTON);
    t.add(kClassButton, "Cancel", IDCANCEL, {343, 192, 393, 206}, kChild | WS_TABSTOP | BS_PUSHBUTTON);
}

} // namespace

std::vector<std::uint8_t> dialogTemplate() {
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, {0, 0, 400, 213},
                     "Control gallery");
    addButtons(t);
    addStatics(t);
    addFields(t);
    addCommonControls(t);
    addCommands(t);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

} // namespace gallery
