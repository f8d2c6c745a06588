#pragma once

// Commands reaching a window, posted to its queue: an ordinary command (the role of WM_COMMAND),
// as the item chosen from the notification-area icon's menu arrives at the main window, and a
// system command (WM_SYSCOMMAND: close, minimise), as that menu's exit item closes the program.
//
// Threads: the Qt GUI thread.

#include <QEvent>

#include <cstdint>

namespace cpl {

constexpr std::uint32_t SC_MINIMIZE = 0xF020;
constexpr std::uint32_t SC_CLOSE = 0xF060;

template <int Tag> class WindowCommandEvent : public QEvent {
public:
    static QEvent::Type eventType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    explicit WindowCommandEvent(std::uint32_t id) : QEvent(eventType()), m_id(id) {}
    std::uint32_t id() const { return m_id; }

private:
    std::uint32_t m_id;
};

using CommandEvent = WindowCommandEvent<0>;
using SystemCommandEvent = WindowCommandEvent<1>;

} // namespace cpl
