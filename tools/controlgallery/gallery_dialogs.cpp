#include "tools/controlgallery/gallery_dialogs.h"

#include "platform/commdlg/colordialog.h"
#include "platform/commdlg/openfile.h"
#include "platform/controls/button.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/menu/menu.h"
#include "platform/propsheet/propsheet.h"
#include "platform/shell/notifyicon.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <cstring>
#include <vector>

namespace gallery {

using namespace platform;

namespace {

constexpr int kKeepBox = 501;
constexpr int kPageText = 502;
constexpr int kMenuShow = 601;
constexpr int kMenuChecked = 602;
constexpr int kMenuExit = 603;

std::FILE* g_out = stdout;
bool g_checkedItem = true;

std::vector<std::uint8_t> pageTemplate(const char* title, bool withBox) {
    DialogTemplate t(WS_CHILD | DS_3DLOOK, 0, {0, 0, 200, 80}, title);
    t.add(kClassStatic,
          withBox ? "This page refuses to be left while the box is checked." : "The second page.", kPageText,
          {7, 7, 193, 27}, WS_CHILD | WS_VISIBLE);
    if (withBox)
        t.add(kClassButton, "&Keep this page in front", kKeepBox, {7, 32, 193, 44},
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

std::intptr_t PLATFORM_CALLBACK pageProc(Hwnd page, std::uint32_t message, WParam, LParam lParam) {
    if (message != WM_NOTIFY)
        return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    int refuse = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        std::fprintf(g_out, "page %d active\n", getDlgItem(page, kKeepBox) ? 1 : 2);
        break;
    case PSN_KILLACTIVE:
        refuse = isDlgButtonChecked(page, kKeepBox) == BST_CHECKED ? 1 : 0;
        std::fprintf(g_out, "page %d leave %s\n", getDlgItem(page, kKeepBox) ? 1 : 2,
                     refuse ? "refused" : "allowed");
        break;
    case PSN_QUERYCANCEL:
        std::fprintf(g_out, "page cancel\n");
        break;
    case PSN_APPLY:
        std::fprintf(g_out, "page %d apply\n", getDlgItem(page, kKeepBox) ? 1 : 2);
        break;
    default:
        return 0;
    }
    setWindowLongPtr(page, DWLP_MSGRESULT, refuse);
    return 1;
}

} // namespace

void runSheet(Hwnd owner, std::FILE* out) {
    g_out = out;
    static const std::vector<std::uint8_t> first = pageTemplate("First", true);
    static const std::vector<std::uint8_t> second = pageTemplate("Second", false);
    PROPSHEETPAGEA pages[2];
    pages[0].pResource = first.data();
    pages[0].pfnDlgProc = &pageProc;
    pages[1].pResource = second.data();
    pages[1].pfnDlgProc = &pageProc;
    PROPSHEETHEADERA header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.pszCaption = "Gallery sheet";
    header.nPages = 2;
    header.ppsp = pages;
    std::fprintf(out, "sheet result %d\n", static_cast<int>(propertySheet(header)));
}

void chooseColour(Hwnd owner, std::FILE* out) {
    static ColorRef custom[16] = {rgb(255, 255, 255)};
    CHOOSECOLORA choose;
    choose.hwndOwner = owner;
    choose.rgbResult = rgb(0x3F, 0x4A, 0x52);
    choose.lpCustColors = custom;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (chooseColor(choose))
        std::fprintf(out, "colour %d %d %d\n", redOf(choose.rgbResult), greenOf(choose.rgbResult),
                     blueOf(choose.rgbResult));
    else
        std::fprintf(out, "colour cancelled\n");
}

void chooseFile(Hwnd owner, std::FILE* out) {
    char path[260] = "";
    OPENFILENAMEA open;
    open.hwndOwner = owner;
    open.lpstrFilter = "Firmware (*.bin)\0*.bin\0All files (*.*)\0*.*\0";
    open.lpstrFile = path;
    open.nMaxFile = sizeof path;
    open.lpstrInitialDir = "C:\\";
    open.lpstrDefExt = "bin";
    open.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (getOpenFileName(open))
        std::fprintf(out, "file %s\n", path);
    else
        std::fprintf(out, "file cancelled\n");
}

void popupMenu(Hwnd owner, std::FILE* out) {
    Hmenu menu = createPopupMenu();
    appendMenu(menu, MF_STRING, kMenuShow, "&Show");
    appendMenu(menu, MF_STRING | (g_checkedItem ? MF_CHECKED : 0), kMenuChecked, "&Checked item");
    appendMenu(menu, MF_SEPARATOR, 0, "");
    appendMenu(menu, MF_STRING, kMenuExit, "E&xit");
    setMenuDefaultItem(menu, kMenuShow, false);
    Point at{20, 20};
    clientToScreen(owner, &at);
    std::intptr_t chosen = trackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, owner);
    destroyMenu(menu);
    if (chosen == kMenuChecked)
        g_checkedItem = !g_checkedItem;
    std::fprintf(out, "menu %d\n", static_cast<int>(chosen));
}

void addTrayIcon(Hwnd owner) {
    NOTIFYICONDATAA data;
    data.hWnd = owner;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = 128;
    std::strcpy(data.szTip, "Control gallery");
    shellNotifyIcon(NIM_ADD, data);
}

void removeTrayIcon(Hwnd owner) {
    NOTIFYICONDATAA data;
    data.hWnd = owner;
    data.uID = 1;
    shellNotifyIcon(NIM_DELETE, data);
}

std::intptr_t trayMessage(Hwnd owner, std::uint32_t message, WParam wParam, LParam lParam, std::FILE* out) {
    if (message != kTrayMessage)
        return 0;
    auto mouse = static_cast<std::uint32_t>(lParam);
    std::fprintf(out, "tray %d %s\n", static_cast<int>(wParam),
                 mouse == WM_LBUTTONDOWN   ? "left"
                 : mouse == WM_RBUTTONDOWN ? "right"
                                           : "other");
    if (mouse == WM_RBUTTONDOWN)
        popupMenu(owner, out);
    return 1;
}

} // namespace gallery
