// The player's dialog and notification-area commands.

#include "platform/script/windowscript.h"

#include "platform/commdlg/colordialog.h"
#include "platform/commdlg/openfile.h"
#include "platform/controls/button.h"
#include "platform/dialog/dialog.h"
#include "platform/menu/menu.h"
#include "platform/shell/notifyicon.h"
#include "platform/window/childwindow.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <algorithm>
#include <functional>

namespace {

using platform::Hwnd;
using platform::script::ScriptStep;

constexpr std::uint32_t kDialogWaitMs = 2000;

std::string restOfLine(const ScriptStep& step) {
    std::string text;
    for (const std::string& word : step.arguments)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string checkText(const ScriptStep& step) {
    return step.arguments.empty() ? "text needs the text to type" : "";
}

std::string checkCommand(const ScriptStep& step) {
    return step.arguments.size() == 1 && platform::script::argumentNumber(step, 0) > 0
               ? ""
               : "command needs a control id";
}

std::string checkWaitFor(const ScriptStep& step) {
    return step.arguments.size() == 2 && platform::script::argumentNumber(step, 0) > 0 &&
                   platform::script::argumentNumber(step, 1) >= 0
               ? ""
               : "waitfor needs a control id and milliseconds";
}

std::string checkFile(const ScriptStep&) {
    return "";
}

std::string checkColor(const ScriptStep& step) {
    if (step.arguments.size() != 3)
        return "color needs red, green and blue";
    for (std::size_t i = 0; i < 3; ++i) {
        int value = platform::script::argumentNumber(step, i);
        if (value < 0 || value > 255 ||
            step.arguments[i].find_first_not_of("0123456789") != std::string::npos)
            return "color needs three numbers from 0 to 255";
    }
    return "";
}

std::string checkTray(const ScriptStep& step) {
    const auto& a = step.arguments;
    return a.size() == 1 && (a[0] == "left" || a[0] == "right") ? "" : "tray needs left or right";
}

std::string checkMenu(const ScriptStep& step) {
    return step.arguments.empty() ? "menu needs the text of one item" : "";
}

std::string checkWindowShot(const ScriptStep& step) {
    return step.arguments.size() == 1 ? "" : "windowshot needs a file name";
}

constexpr platform::script::CommandCheck kExtraCommands[] = {
    {"text", checkText}, {"command", checkCommand},      {"waitfor", checkWaitFor},
    {"file", checkFile}, {"color", checkColor},          {"tray", checkTray},
    {"menu", checkMenu}, {"windowshot", checkWindowShot}};

// Depth first over the window's descendants; stops at the first the test accepts.
Hwnd findDescendant(Hwnd parent, const std::function<bool(Hwnd)>& accept) {
    for (Hwnd child = platform::getWindow(parent, platform::GW_CHILD); child;
         child = platform::getWindow(child, platform::GW_HWNDNEXT)) {
        if (accept(child))
            return child;
        if (Hwnd found = findDescendant(child, accept))
            return found;
    }
    return 0;
}

// Control `id` of the window in front. Pages of a sheet reuse ids, so only a control whose parent
// shows counts: one on the page in front, even when the control itself is hidden.
Hwnd controlOf(Hwnd window, int id) {
    return findDescendant(window, [&](Hwnd child) {
        return platform::getDlgCtrlID(child) == id && platform::isWindowVisible(platform::getParent(child));
    });
}

// The file dialog's name field: the platform's (and the old-style dialog's) edit, or the combo box
// of the system's Explorer-style dialog; 0 when the window is no file dialog.
int fileNameField(Hwnd window) {
    if (!platform::getDlgItem(window, platform::kOpenFileList))
        return 0;
    for (int id : {platform::kOpenFileNameField, platform::kOpenFileNameCombo})
        if (platform::getDlgItem(window, id))
            return id;
    return 0;
}

bool isColorDialog(Hwnd window) {
    return platform::getDlgItem(window, platform::kColorRedField) &&
           platform::getDlgItem(window, platform::kColorBasicGrid);
}

void pressButton(Hwnd dialog, int id) {
    if (Hwnd button = platform::getDlgItem(dialog, id))
        platform::postMessage(button, platform::BM_CLICK, 0, 0);
}

std::string withoutAmpersands(std::string text) {
    std::erase(text, '&');
    return text;
}

// The open popup menu of this thread, 0 when none is open.
Hwnd openPopup() {
    for (Hwnd window : {platform::getCapture()})
        if (window && platform::menuOfPopup(window))
            return window;
    return 0;
}

} // namespace

std::span<const platform::script::CommandCheck> WindowScriptPlayer::extraCommands() {
    return kExtraCommands;
}

bool WindowScriptPlayer::mayWait(const ScriptStep& step, std::uint32_t limitMs, const char* what) {
    auto now = std::chrono::steady_clock::now();
    if (!m_waiting) {
        m_waiting = true;
        m_waitStart = now;
    }
    if (now - m_waitStart < std::chrono::milliseconds(limitMs))
        return true;
    m_waiting = false;
    fail(step, what);
    return false;
}

void WindowScriptPlayer::fail(const ScriptStep& step, const std::string& what) {
    std::fprintf(m_errors, "%s: line %d: %s\n", m_program.c_str(), step.line, what.c_str());
    m_failed = true;
}

bool WindowScriptPlayer::playExtra(const ScriptStep& step, Hwnd window) {
    const std::string& c = step.command;
    if (c == "text") {
        for (char ch : restOfLine(step))
            platform::injectChar(static_cast<unsigned char>(ch));
        return true;
    }
    if (c == "command") {
        Hwnd control = controlOf(window, platform::script::argumentNumber(step, 0));
        if (!control || !platform::isWindowEnabled(control))
            fail(step, "no enabled control " + step.arguments[0] + " in the window in front");
        else
            platform::postMessage(control, platform::BM_CLICK, 0, 0);
        return true;
    }
    if (c == "waitfor") {
        Hwnd control = controlOf(window, platform::script::argumentNumber(step, 0));
        if (control && platform::isWindowEnabled(control)) {
            m_waiting = false;
            return true;
        }
        return !mayWait(step, static_cast<std::uint32_t>(platform::script::argumentNumber(step, 1)),
                        ("control " + step.arguments[0] + " was not enabled in time").c_str());
    }
    if (c == "file") {
        int nameField = fileNameField(window);
        if (!nameField)
            return !mayWait(step, kDialogWaitMs, "no file dialog opened");
        m_waiting = false;
        std::string path = restOfLine(step);
        if (path.empty()) {
            pressButton(window, platform::IDCANCEL);
            return true;
        }
        platform::setDlgItemText(window, nameField, path);
        pressButton(window, platform::IDOK);
        return true;
    }
    if (c == "color") {
        if (!isColorDialog(window))
            return !mayWait(step, kDialogWaitMs, "no colour chooser opened");
        m_waiting = false;
        platform::setDlgItemText(window, platform::kColorRedField, step.arguments[0]);
        platform::setDlgItemText(window, platform::kColorGreenField, step.arguments[1]);
        platform::setDlgItemText(window, platform::kColorBlueField, step.arguments[2]);
        pressButton(window, platform::IDOK);
        return true;
    }
    if (c == "tray") {
        std::vector<platform::NotifyIconInfo> icons = platform::notifyIcons();
        auto mine = std::find_if(icons.rbegin(), icons.rend(), [](const platform::NotifyIconInfo& icon) {
            return platform::isWindow(icon.window) &&
                   platform::getWindowThreadId(icon.window) == platform::currentThreadId();
        });
        if (mine == icons.rend() ||
            !platform::clickNotifyIcon(mine->process, mine->window, mine->id, step.arguments[0] == "right"))
            fail(step, "the program has no notification-area icon");
        return true;
    }
    if (c == "menu") {
        Hwnd popup = openPopup();
        if (!popup)
            return !mayWait(step, kDialogWaitMs, "no popup menu opened");
        m_waiting = false;
        platform::Hmenu menu = platform::menuOfPopup(popup);
        std::string wanted = restOfLine(step);
        for (int i = 0; i < platform::getMenuItemCount(menu); ++i) {
            char text[256];
            platform::getMenuString(menu, static_cast<std::uint32_t>(i), text, sizeof text,
                                    platform::MF_BYPOSITION);
            if (withoutAmpersands(text) == withoutAmpersands(wanted)) {
                platform::postMessage(popup, platform::WM_COMMAND, platform::getMenuItemID(menu, i), 0);
                return true;
            }
        }
        fail(step, "the menu has no item \"" + wanted + "\"");
        platform::endMenu();
        return true;
    }
    return true;
}
