/*
 * Delivers hint events to the one registered window. The event lives on the stack and is sent, not
 * posted, so the window has handled it by the time sendMessageString returns.
 */
#include "cpl/cool/coolhint.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace cool {

namespace {
// Becomes null by itself when the window is destroyed, so later messages are dropped.
QPointer<QWidget> g_mainWindow;
}

CoolMessageStringEvent::CoolMessageStringEvent(int id, QString hint)
    : QEvent(eventType()), m_id(id), m_hint(std::move(hint)) {}

QEvent::Type CoolMessageStringEvent::eventType() {
    // Registered once at first use; a new number on each call would keep receivers from
    // recognising the event.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void setCoolMainWindow(QWidget* window) {
    g_mainWindow = window;
}

QWidget* coolMainWindow() {
    return g_mainWindow;
}

void sendMessageString(int id, const QString& hint) {
    if (!g_mainWindow)
        return;
    CoolMessageStringEvent event(id, hint);
    QApplication::sendEvent(g_mainWindow, &event);
}

} // namespace cool
