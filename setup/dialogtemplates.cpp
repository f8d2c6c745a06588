#include "setup/dialogtemplates.h"

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/progress.h"
#include "platform/controls/static.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/window/childwindow.h"

namespace setup {

using namespace platform;

namespace {

constexpr std::uint32_t kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | DS_MODALFRAME | DS_3DLOOK;
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// x, y, width and height in dialog units, as the dialogs' tables give them.
Rect units(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

std::vector<std::uint8_t> bytesOf(const DialogTemplate& t) {
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::vector<std::uint8_t> setupDialogTemplate() {
    DialogTemplate t(kDialogStyle, 0, units(0, 0, 342, 215), "Kelvarinwerk Setup");
    t.add(kClassEdit, "", IDC_AGREEMENT, units(119, 7, 219, 147),
          kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL);
    t.add(kClassButton, "I &accept the agreement", IDC_ACCEPT, units(119, 156, 111, 10),
          kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "I don't accept the agreement", IDC_DECLINE, units(119, 168, 116, 10),
          kChild | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "&Install", IDC_INSTALL, units(288, 156, 50, 14),
          kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "E&xit", IDC_EXIT, units(288, 194, 50, 14), kChild | WS_TABSTOP | BS_PUSHBUTTON);
    t.add(kClassButton, "&Reboot now", IDC_REBOOT, units(236, 194, 50, 14),
          kChild | WS_TABSTOP | BS_PUSHBUTTON);
    t.add(kClassStatic, "", IDC_BITMAP, units(4, 7, 112, 202), kChild | SS_BITMAP);
    t.add(kClassStatic, "", IDC_FINAL, units(119, 156, 219, 31), kChild | SS_LEFT);
    t.add(kClassStatic, "", IDC_STATUS, units(119, 156, 219, 13), kChild | SS_LEFT | SS_NOPREFIX);
    t.add(PROGRESS_CLASS, "", IDC_PROGRESS, units(119, 174, 219, 15), kChild | WS_BORDER);
    return bytesOf(t);
}

std::vector<std::uint8_t> uninstallDialogTemplate() {
    DialogTemplate t(kDialogStyle, 0, units(0, 0, 206, 58), "Kelvarinwerk Uninstaller");
    t.add(PROGRESS_CLASS, "", IDC_PROGRESS, units(7, 5, 192, 14), kChild | WS_BORDER);
    t.add(kClassStatic, "", IDC_UNINSTALL_FINAL, units(7, 5, 192, 31), kChild | SS_LEFT);
    t.add(kClassStatic, "", IDC_STATUS, units(7, 21, 192, 12), kChild | SS_LEFT | SS_NOPREFIX);
    t.add(kClassButton, "Reboot", IDC_REBOOT, units(95, 38, 50, 14),
          kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Exit", IDC_UNINSTALL_EXIT, units(149, 38, 50, 14),
          kChild | WS_TABSTOP | BS_PUSHBUTTON);
    return bytesOf(t);
}

} // namespace setup
