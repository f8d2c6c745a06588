/*
 * Turns message-box flags into a QMessageBox and the pressed button back into an answer. The first
 * messageBox() call hands present() to the platform's message-box service if Qt has a real
 * display. Each call then goes through that service, with the owner widget carried as an integer
 * that present() casts back.
 */
#include "platform/qt/messagebox.h"

#include "platform/qt/display.h"

#include <QMessageBox>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

namespace platform::qt {

namespace {

using A = MessageBoxAnswer;
using B = QMessageBox::StandardButton;

// Read in both directions: standardButton() looks up the Qt button of an answer, and present()
// looks up the answer of the button exec() returned. An answer missing here would be shown as Ok.
constexpr std::array<std::pair<A, B>, 7> kButtons{{
    {A::Ok, QMessageBox::Ok},
    {A::Cancel, QMessageBox::Cancel},
    {A::Abort, QMessageBox::Abort},
    {A::Retry, QMessageBox::Retry},
    {A::Ignore, QMessageBox::Ignore},
    {A::Yes, QMessageBox::Yes},
    {A::No, QMessageBox::No},
}};

// The buttons of the low four flag bits, in the order the default-button bits count them.
std::vector<A> buttonsOf(std::uint32_t flags) {
    // The order within each list matters, because present() uses the default-button bits as an
    // index into it and falls back on its last entry. An unlisted value gives a lone Ok.
    switch (flags & 0xF) {
    case mb::kOkCancel:
        return {A::Ok, A::Cancel};
    case mb::kAbortRetryIgnore:
        return {A::Abort, A::Retry, A::Ignore};
    case mb::kYesNoCancel:
        return {A::Yes, A::No, A::Cancel};
    case mb::kYesNo:
        return {A::Yes, A::No};
    case mb::kRetryCancel:
        return {A::Retry, A::Cancel};
    default:
        return {A::Ok};
    }
}

B standardButton(A answer) {
    for (auto [a, b] : kButtons)
        if (a == answer)
            return b;
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(std::uint32_t flags) {
    switch (flags & 0xF0) {
    case mb::kIconError:
        return QMessageBox::Critical;
    case mb::kIconQuestion:
        return QMessageBox::Question;
    case mb::kIconWarning:
        return QMessageBox::Warning;
    case mb::kIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

A present(std::uintptr_t owner, const std::string& text, const std::string& caption, std::uint32_t flags) {
    QMessageBox box(iconOf(flags), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, reinterpret_cast<QWidget*>(owner));
    std::vector<A> buttons = buttonsOf(flags);
    for (A a : buttons)
        box.addButton(standardButton(a));
    // Bits 8 to 11 hold the index. With Yes and No, flags of 0x100 give index 1, so No is the
    // default; 0x300 gives 3, past the end, so the first button is taken.
    std::size_t defaultIndex = (flags >> 8) & 0xF;
    box.setDefaultButton(standardButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]));
    auto chosen = B(box.exec());
    for (auto [a, b] : kButtons)
        if (b == chosen)
            return a;
    // Closed by the window's close box: the answer a box with that button set gives on Escape.
    return buttons.size() == 1 ? buttons[0] : buttons.back();
}

} // namespace

MessageBoxAnswer messageBox(QWidget* owner, const std::string& text, const std::string& caption,
                            std::uint32_t flags) {
    // Evaluated once, on the first call, and the comma makes the value true after installing. The
    // display must therefore be decided before that call: a false result is kept for the rest of
    // the run.
    static const bool installed = realDisplay() && (setMessageBoxPresenter(present), true);
    (void)installed;
    return showMessageBox(reinterpret_cast<std::uintptr_t>(owner), text, caption, flags);
}

} // namespace platform::qt
