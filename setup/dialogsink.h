#pragma once

// The sink through which the worker thread reaches a dialog (installcontext.h): the status line is
// set and message boxes are shown on the dialog's thread, and the dialog ends there; the worker
// waits for a box's answer. Called from the dialog's own thread, everything happens at once.
//
// Threads: any thread; the dialog and the label belong to the GUI thread and outlive the sink.

#include "setup/installcontext.h"

#include <QDialog>
#include <QLabel>

#include <atomic>

namespace setup {

class DialogSink final : public MessageSink {
public:
    DialogSink(QDialog& dialog, QLabel& status) : m_dialog(dialog), m_status(status) {}

    void setStatus(const std::string& text) override;
    platform::MessageBoxAnswer showMessage(const std::string& text, std::uint32_t flags) override;
    // The first request wins; later ones are ignored, as the dialog has ended already.
    void endDialog(int result) override;

    bool ended() const { return m_ended.load(); }
    int result() const { return m_result.load(); }

private:
    QDialog& m_dialog;
    QLabel& m_status;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_result{0};
};

} // namespace setup
