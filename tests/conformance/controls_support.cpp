/*
 * Makes controls under one shared parent window, sends them mouse and keyboard messages and writes
 * down what the parent hears. The window procedure turns the messages it handles into short tokens
 * in a shared log, which a test empties with takeLog to put into its answer. The answer then goes
 * to report, which looks up the expected ones by id and hands them all to a single reporter. Since
 * the log runs on until it is taken, a test has to take it after its preparation as well, or those
 * tokens end up in the next answer.
 */
#include "tests/conformance/controls_cases.h"

#include "tests/conformance/answers.h"

#include "platform/controls/combobox.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/controls/ownerdraw.h"
#include "platform/controls/tabcontrol.h"
#include "platform/gdi/objects.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <cstdio>
#include <map>

namespace conformance::controls {

using namespace platform;

namespace {

// Tokens in order of arrival, separated by one blank.
std::string g_log;
bool g_refuseTab = false;

void add(const std::string& token) {
    g_log += (g_log.empty() ? "" : " ") + token;
}

// Codes without an entry are printed as signed numbers, because the common notification codes are
// negative values kept in an unsigned field: 0xFFFFFFFB becomes "NOTIFY-5".
std::string notifyName(std::uint32_t code) {
    static const std::map<std::uint32_t, std::string> names = {{TCN_SELCHANGING, "TCN_SELCHANGING"},
                                                               {TCN_SELCHANGE, "TCN_SELCHANGE"},
                                                               {TCN_KEYDOWN, "TCN_KEYDOWN"},
                                                               {LVN_ITEMCHANGING, "LVN_ITEMCHANGING"},
                                                               {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
                                                               {LVN_INSERTITEM, "LVN_INSERTITEM"},
                                                               {LVN_DELETEITEM, "LVN_DELETEITEM"},
                                                               {LVN_KEYDOWN, "LVN_KEYDOWN"},
                                                               {NM_CLICK, "NM_CLICK"},
                                                               {NM_SETFOCUS, "NM_SETFOCUS"},
                                                               {NM_KILLFOCUS, "NM_KILLFOCUS"},
                                                               {NM_CUSTOMDRAW, "NM_CUSTOMDRAW"},
                                                               {NM_RELEASEDCAPTURE, "NM_RELEASEDCAPTURE"}};
    auto it = names.find(code);
    return it == names.end() ? "NOTIFY" + std::to_string(static_cast<std::int32_t>(code)) : it->second;
}

// Logs what the controls send and gives the replies that steer them; messages not handled here get
// the default treatment.
LResult PLATFORM_CALLBACK parentProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_COMMAND:
        // The low word is the control's id and the high word its notification code, so code 1 from
        // list 701 reads "COMMAND(701,1)".
        add("COMMAND(" + std::to_string(loWord(wParam)) + "," + std::to_string(hiWord(wParam)) + ")");
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Left out of the log, as how often it comes depends on painting; 0 asks for the default
        // drawing.
        if (header->code == NM_CUSTOMDRAW)
            return 0;
        add(notifyName(header->code) + "(" + std::to_string(header->idFrom) + ")");
        // A reply of 1 to TCN_SELCHANGING keeps the old tab; for other notifications the reply is
        // 0.
        return header->code == TCN_SELCHANGING && g_refuseTab ? 1 : 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        add(std::string(message == WM_HSCROLL ? "HSCROLL(" : "VSCROLL(") + std::to_string(loWord(wParam)) +
            "," + std::to_string(hiWord(wParam)) + ")");
        return 0;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Printed as signed so that the item number for "no item" shows as -1 and not as
        // 4294967295.
        add("DRAWITEM(" + std::to_string(item->CtlID) + ",type=" + std::to_string(item->CtlType) +
            ",item=" + std::to_string(static_cast<std::int32_t>(item->itemID)) + ")");
        return 1;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        add("MEASUREITEM(" + std::to_string(item->CtlID) + ")");
        // The control reads the row height from this structure once the call returns, so it has to
        // be written before the reply.
        item->itemHeight = 20;
        return 1;
    }
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

// Created on first use and kept, so the class is registered once and later controls share the
// window. It sits at the screen origin without a frame, which makes screen and parent coordinates
// the same.
Hwnd parent() {
    static Hwnd window = 0;
    if (window)
        return window;
    WindowClass windowClass;
    windowClass.name = "ConformanceParent";
    windowClass.proc = &parentProc;
    registerClass(windowClass);
    window = createWindowEx(0, "ConformanceParent", "Conformance", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, 0);
    setActiveWindow(window);
    return window;
}

// Hands over the tokens and empties the log. Silence is returned as "-", so that it shows up in an
// answer.
std::string takeLog() {
    std::string log = g_log.empty() ? "-" : g_log;
    g_log.clear();
    return log;
}

// What the parent hears during creation stays in the log, for the caller to report or drop. On
// failure this prints the class name and returns 0 without stopping the run.
Hwnd make(const char* className, const char* text, std::uint32_t style, int id, int x, int y, int width,
          int height, std::uint32_t exStyle) {
    Hwnd control = createWindowEx(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                  height, parent(), static_cast<std::uintptr_t>(id), nullptr);
    if (!control) {
        std::printf("could not make a %s\n", className);
        return 0;
    }
    // The font of the dialogs the controls live in, on both systems alike.
    static GdiHandle font = [] {
        FontSpec spec;
        spec.face = "MS Sans Serif";
        spec.height = -11;
        return createFont(spec);
    }();
    sendMessage(control, WM_SETFONT, reinterpret_cast<WParam>(font), 0);
    return control;
}

// Stays in force until the next call, so a test that refuses has to allow changes again
// afterwards.
void refuseTabChange(bool refuse) {
    g_refuseTab = refuse;
}

Report& reporter() {
    static Report instance("controls");
    return instance;
}

// The lookup returns the Windows answer and passes the Wine one back through the pointer, which
// stays null if nothing is written to it.
void report(const std::string& id, const std::string& answer) {
    const char* wine = nullptr;
    const char* windows = windowsAnswer(id, &wine);
    reporter().answer(id, answer, windows, wine);
}

int finish() {
    return reporter().finish();
}

std::string number(LResult value) {
    return std::to_string(static_cast<long long>(value));
}

// Sent and not posted, so the control has dealt with it on return. The coordinates are relative to
// the control.
void press(Hwnd control, int x, int y) {
    sendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(x, y));
}

void moveTo(Hwnd control, int x, int y, bool buttonDown) {
    sendMessage(control, WM_MOUSEMOVE, buttonDown ? MK_LBUTTON : 0, makeLParam(x, y));
}

void release(Hwnd control, int x, int y) {
    sendMessage(control, WM_LBUTTONUP, 0, makeLParam(x, y));
}

void click(Hwnd control, int x, int y) {
    press(control, x, y);
    release(control, x, y);
}

// Down has a repeat count of 1; up also sets the two top bits, for a key that was down and is now
// let go. No character message comes from this, so typing goes through character().
void key(Hwnd control, std::uint32_t vk) {
    sendMessage(control, WM_KEYDOWN, vk, 1);
    sendMessage(control, WM_KEYUP, vk, static_cast<LParam>(0xC0000001u));
}

void character(Hwnd control, char c) {
    // Without the unsigned step a character above 127 could turn negative and fill the upper bits;
    // '\xe9' has to arrive as 233.
    sendMessage(control, WM_CHAR, static_cast<unsigned char>(c), 1);
}

// Also throws away what the parent hears during destruction, so the next control starts with an
// empty log.
void destroy(Hwnd control) {
    destroyWindow(control);
    takeLog();
}

} // namespace conformance::controls
