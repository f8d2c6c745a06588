#pragma once

// The system's common dialogs as the framework offers them: CFileDialog, the file-open dialog
// with the framework's filter text ("Firmware (*.bin)|*.bin||"), and CColorDialog, the colour
// chooser. Both are modal windows of the thread while open (modal.h), so that a program ending
// from outside them ends them as cancelled.
//
// Threads: modal on the calling thread. The owner is not owned.

#include "platform/commdlg/colordialog.h"
#include "platform/commdlg/openfile.h"

#include <array>
#include <cstdint>
#include <string>

namespace fw {

class CWindow;

class CFileDialog {
public:
    // Only the open mode is offered. `flags`: OFN_* (OFN_HIDEREADONLY, OFN_OVERWRITEPROMPT, ...).
    CFileDialog(bool open, std::string defaultExtension, std::string fileName, std::uint32_t flags,
                std::string filter, CWindow* parent = nullptr);

    // IDOK with a file chosen, IDCANCEL otherwise.
    int DoModal();
    // The chosen file's Windows path, and its name alone.
    const std::string& GetPathName() const { return m_path; }
    std::string GetFileName() const;

    // The record as the dialog will get it (for tests).
    const platform::OPENFILENAMEA& record() const { return m_record; }

private:
    std::string m_defaultExtension;
    std::string m_filter; // NUL-separated, as the system takes it
    CWindow* m_parent;
    platform::OPENFILENAMEA m_record;
    std::array<char, 260> m_file{};
    std::string m_path;
};

class CColorDialog {
public:
    // `customColors`: the chooser's sixteen custom colours.
    CColorDialog(platform::ColorRef initial, std::uint32_t flags, CWindow* parent = nullptr);

    void SetCustomColors(const std::array<platform::ColorRef, 16>& colors) { m_custom = colors; }
    const std::array<platform::ColorRef, 16>& customColors() const { return m_custom; }
    // IDOK with a colour chosen, IDCANCEL otherwise.
    int DoModal();
    platform::ColorRef GetColor() const { return m_record.rgbResult; }

private:
    CWindow* m_parent;
    std::array<platform::ColorRef, 16> m_custom{};
    platform::CHOOSECOLORA m_record;
};

} // namespace fw
