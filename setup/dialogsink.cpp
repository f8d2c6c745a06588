#include "setup/dialogsink.h"

#include "platform/qt/messagebox.h"
#include "setup/messages.h"

#include <QMetaObject>
#include <QThread>

namespace setup {

namespace {

// Runs `work` on the object's thread; waits for it when called from another thread.
template <typename Work> void onGuiThread(QObject& object, Work work, bool wait) {
    if (QThread::currentThread() == object.thread())
        work();
    else
        QMetaObject::invokeMethod(&object, work, wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

} // namespace

void DialogSink::setStatus(const std::string& text) {
    QString line = QString::fromStdString(text);
    onGuiThread(
        m_status, [this, line] { m_status.setText(line); }, false);
}

platform::MessageBoxAnswer DialogSink::showMessage(const std::string& text, std::uint32_t flags) {
    platform::MessageBoxAnswer answer = platform::MessageBoxAnswer::Ok;
    // No owner window: the box belongs to no dialog, as the worker shows it.
    onGuiThread(
        m_dialog, [&] { answer = platform::qt::messageBox(nullptr, text, kCaption, flags); }, true);
    return answer;
}

void DialogSink::endDialog(int result) {
    if (m_ended.exchange(true))
        return;
    m_result.store(result);
    onGuiThread(
        m_dialog, [this, result] { m_dialog.done(result); }, false);
}

} // namespace setup
