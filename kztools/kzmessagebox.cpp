/*
 * Shows a platform message box with an OK button and an icon chosen by kind; show() replaces
 * whatever the constructor stored.
 */
#include "kztools/inc/kzmessagebox.h"

#include "platform/messagebox/messagebox.h"

namespace {

std::uint32_t iconFor(int32_t kind) {
    switch (kind) {
    case KzMessageBox::Warning:
        return platform::mb::kIconWarning;
    case KzMessageBox::Error:
        return platform::mb::kIconError;
    // Unknown kinds get the information icon too.
    default:
        return platform::mb::kIconInformation;
    }
}

} // namespace

KzMessageBox::KzMessageBox(int32_t kind, const char* text, const char* caption)
    : m_text(text), m_caption(caption), m_kind(kind) {}

int32_t KzMessageBox::show(int32_t kind, const char* text, const char* caption) {
    m_kind = kind;
    m_text = text;
    m_caption = caption;
    platform::showMessageBox(0, m_text.c_str(), m_caption.c_str(), platform::mb::kOk | iconFor(m_kind));
    // With OK as the sole button there is no answer to pass on, so the result is constant.
    return 0;
}
