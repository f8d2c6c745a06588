#include "setup/dialogsink.h"

#include "platform/dialog/dialog.h"
#include "setup/dialogtemplates.h"
#include "setup/messages.h"

#include <future>
#include <memory>

namespace setup {

namespace {

// The answer a box gets when it cannot be shown any more: its first button's.
platform::MessageBoxAnswer defaultAnswer(std::uint32_t flags) {
    return (flags & 0xF) == platform::mb::kYesNo ? platform::MessageBoxAnswer::No
                                                 : platform::MessageBoxAnswer::Ok;
}

// A box waiting for the dialog's thread; answered with the default if the call is dropped.
struct PendingBox {
    std::string text;
    std::uint32_t flags = 0;
    std::promise<platform::MessageBoxAnswer> answer;
    bool answered = false;

    void answerWith(platform::MessageBoxAnswer value) {
        answered = true;
        answer.set_value(value);
    }
    ~PendingBox() {
        if (!answered)
            answer.set_value(defaultAnswer(flags));
    }
};

} // namespace

platform::MessageBoxAnswer showSetupMessage(platform::Hwnd owner, const std::string& text,
                                            std::uint32_t flags) {
    return platform::showMessageBox(owner, text, kCaption, flags);
}

bool DialogSink::onDialogThread() const {
    platform::Hwnd window = m_dialog.GetSafeHwnd();
    return !window || platform::getWindowThreadId(window) == platform::currentThreadId();
}

void DialogSink::onDialog(std::function<void()> call) {
    if (onDialogThread()) {
        call();
        return;
    }
    m_dialog.PostCall(std::move(call));
}

void DialogSink::setStatus(const std::string& text) {
    onDialog([this, text] { platform::setDlgItemText(m_dialog.GetSafeHwnd(), IDC_STATUS, text); });
}

platform::MessageBoxAnswer DialogSink::showMessage(const std::string& text, std::uint32_t flags) {
    if (onDialogThread())
        return showSetupMessage(0, text, flags);
    auto box = std::make_shared<PendingBox>();
    box->text = text;
    box->flags = flags;
    std::future<platform::MessageBoxAnswer> answer = box->answer.get_future();
    m_dialog.PostCall([box] { box->answerWith(showSetupMessage(0, box->text, box->flags)); });
    box.reset();
    return answer.get();
}

void DialogSink::endDialog(int result) {
    if (m_ended.exchange(true))
        return;
    m_result.store(result);
    onDialog([this, result] { m_dialog.EndDialog(result); });
}

} // namespace setup
