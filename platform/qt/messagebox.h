#pragma once

// Message boxes of the Qt programs. Every box goes through the platform's message-box service, so
// that it is recorded in the machine and, without a display, answered from `machine messages
// --answer`. When Qt runs on a real display the service shows it as a QMessageBox owned by `owner`.
//
// Threads: the Qt GUI thread; modal for it.

#include "platform/messagebox/messagebox.h"

#include <cstdint>
#include <string>

class QWidget;

namespace platform::qt {

// `flags` as platform::mb names them (buttons, icon, default button). `owner` may be null.
MessageBoxAnswer messageBox(QWidget* owner, const std::string& text, const std::string& caption,
                            std::uint32_t flags);

} // namespace platform::qt
