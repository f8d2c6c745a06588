#pragma once

// The file-open dialog of the Qt programs. Every dialog goes through the platform's service
// (platform/filedialog/filedialog.h), so that without a display it is answered from the script's
// "file PATH". When Qt runs on a real display the service shows a QFileDialog owned by `owner`
// on the machine's drive C:, and the file chosen comes back as a Windows path of the machine.
//
// Threads: the Qt GUI thread; modal for it.

#include "platform/filedialog/filedialog.h"

#include <optional>
#include <string>

class QWidget;

namespace platform::qt {

std::optional<std::string> getOpenFileName(QWidget* owner, const OpenFileRequest& request);

} // namespace platform::qt
