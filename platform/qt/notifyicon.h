#pragma once

// The notification area of the taskbar for Qt programs (the role of Shell_NotifyIconA): a
// program's icons with their tips, and clicks on an icon reaching its owner window as the icon's
// callback message (NotifyIconEvent, posted to the window). Where the desktop has a notification
// area (Qt's system tray) each icon is shown there and the user's clicks come from it; without one
// (offscreen, or a desktop without a tray) the icons are kept all the same, and scripts and tests
// click them with clickNotifyIcon.
//
// Threads: the Qt GUI thread.

#include <QEvent>
#include <QIcon>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace platform::qt {

constexpr std::uint32_t NIM_ADD = 0;
constexpr std::uint32_t NIM_MODIFY = 1;
constexpr std::uint32_t NIM_DELETE = 2;
constexpr std::uint32_t NIF_MESSAGE = 1;
constexpr std::uint32_t NIF_ICON = 2;
constexpr std::uint32_t NIF_TIP = 4;

// The mouse messages a callback carries.
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;

// The record's size in the shell's fifth version, and in its first.
constexpr std::uint32_t kNotifyIconDataSize = 488;
constexpr std::uint32_t kNotifyIconDataSizeV1 = 88;
constexpr std::size_t kTipLength = 127;

struct NotifyIconData {
    std::uint32_t cbSize = kNotifyIconDataSize;
    QWidget* window = nullptr; // the owner, which gets the callback messages
    std::uint32_t id = 0;
    std::uint32_t flags = 0;           // NIF_*: which of the fields below count
    std::uint32_t callbackMessage = 0; // NIF_MESSAGE
    QIcon icon;                        // NIF_ICON
    std::string tip;                   // NIF_TIP; cut to kTipLength characters
};

class NotifyIconEvent : public QEvent {
public:
    static QEvent::Type eventType();
    NotifyIconEvent(std::uint32_t callbackMessage, std::uint32_t id, std::uint32_t mouseMessage)
        : QEvent(eventType()), m_message(callbackMessage), m_id(id), m_mouse(mouseMessage) {}
    std::uint32_t callbackMessage() const { return m_message; }
    std::uint32_t id() const { return m_id; }              // the wParam
    std::uint32_t mouseMessage() const { return m_mouse; } // the lParam

private:
    std::uint32_t m_message;
    std::uint32_t m_id;
    std::uint32_t m_mouse;
};

// NIM_ADD, NIM_MODIFY or NIM_DELETE of the icon (window, id). False for a record of another size,
// no window, adding an icon that is there, or changing or deleting one that is not.
bool shellNotifyIcon(std::uint32_t message, const NotifyIconData& data);

struct NotifyIconState {
    QWidget* window;
    std::uint32_t id;
    std::string tip;
    bool inSystemTray; // shown in the desktop's notification area
};
// The program's icons, oldest first.
std::vector<NotifyIconState> notifyIcons();

// A click (the left or the right button) on the program's most recently added icon: its window
// gets the callback message with WM_LBUTTONDOWN or WM_RBUTTONDOWN. False when there is no icon or
// it has no callback message.
bool clickNotifyIcon(bool rightButton);

} // namespace platform::qt
