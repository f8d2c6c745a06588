#include "platform/qt/messagebox.h"

namespace platform::qt {

MessageBoxAnswer messageBox(QWidget* /*owner*/, const std::string& text, const std::string& caption,
                            std::uint32_t flags) {
    return showMessageBox(0, text, caption, flags);
}

} // namespace platform::qt
