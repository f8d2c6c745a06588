#pragma once

// The sink through which the worker thread reaches a dialog (installcontext.h): the status line is
// set and message boxes are shown on the dialog's thread, and the dialog ends there; the worker
// waits for a box's answer. Called from the dialog's own thread, everything happens at once.
//
// A box is shown without owner, as the worker shows it, but from the dialog's thread, whose loop
// goes on meanwhile, so that whatever plays into the dialog's thread (a script) answers it. A call
// the dialog's thread can no longer take, once its dialog is gone, answers with the box's default.
//
// Threads: any thread; the dialog belongs to its thread and outlives the sink.

#include "framework/dialog.h"
#include "setup/installcontext.h"

#include <atomic>
#include <functional>

namespace setup {

class DialogSink final : public MessageSink {
public:
    explicit DialogSink(fw::CDialog& dialog) : m_dialog(dialog) {}

    void setStatus(const std::string& text) override;
    platform::MessageBoxAnswer showMessage(const std::string& text, std::uint32_t flags) override;
    // The first request wins; later ones are ignored, as the dialog has ended already.
    void endDialog(int result) override;

    bool ended() const { return m_ended.load(); }
    int result() const { return m_result.load(); }

private:
    bool onDialogThread() const;
    // `call` at once on the dialog's thread, else posted to it.
    void onDialog(std::function<void()> call);

    fw::CDialog& m_dialog;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_result{0};
};

// A box with the setup's caption; `owner` 0 for none.
platform::MessageBoxAnswer showSetupMessage(platform::Hwnd owner, const std::string& text,
                                            std::uint32_t flags);

} // namespace setup
