#pragma once

// The message string a control sends the application's main window when the mouse makes it hot
// (its hint text, or without one its control id) and when it leaves it (id 0, no text): the role of
// the framework's set-message-string message. The control panel's main window takes no action on
// it; the gallery prints it.
//
// Threads: the GUI thread. The main window is not owned.

#include <QEvent>
#include <QString>

class QWidget;

namespace cool {

class CoolMessageStringEvent : public QEvent {
public:
    CoolMessageStringEvent(int id, QString hint);
    static QEvent::Type eventType();

    int id() const { return m_id; }
    const QString& hint() const { return m_hint; }

private:
    int m_id;
    QString m_hint;
};

void setCoolMainWindow(QWidget* window);
QWidget* coolMainWindow();
// Sends the event to the main window, when there is one.
void sendMessageString(int id, const QString& hint);

} // namespace cool
