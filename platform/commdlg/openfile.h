#pragma once

// The file-open dialog (GetOpenFileName): a modal dialog listing the folders and files of a folder
// of the machine's drives that match the chosen filter, with a file-name field in which a name, a
// relative or a full Windows path may be typed. OK gives the full Windows path in lpstrFile and
// the offsets of its name and extension.
//
// Threads: modal on the calling thread. The caller owns the record and its buffers.

#include "platform/window/types.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t OFN_READONLY = 0x00000001;
constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr std::uint32_t OFN_NOCHANGEDIR = 0x00000008;
constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr std::uint32_t OFN_EXPLORER = 0x00080000;

// In the system's layout (the record of the fourth version, which every system takes).
struct OPENFILENAMEA {
    std::uint32_t lStructSize = sizeof(OPENFILENAMEA);
    Hwnd hwndOwner = 0;
    std::uintptr_t hInstance = 0;
    // Pairs of NUL-terminated texts (a description and its patterns, "*.bin;*.rom"), ended by an
    // empty text: "Firmware (*.bin)\0*.bin\0\0".
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    std::uint32_t nMaxCustFilter = 0;
    std::uint32_t nFilterIndex = 1; // one-based
    char* lpstrFile = nullptr;      // in: a starting name; out: the chosen path
    std::uint32_t nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    std::uint32_t nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr; // a Windows folder, e.g. "C:\\Firmware"
    const char* lpstrTitle = nullptr;      // null: "Open"
    std::uint32_t Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    const char* lpstrDefExt = nullptr; // added to a typed name without extension
    LParam lCustData = 0;
    void* lpfnHook = nullptr; // not called
    const char* lpTemplateName = nullptr;
};

// The dialog's control ids, for scripts and tests.
constexpr int kOpenFileNameField = 1152;
constexpr int kOpenFileList = 1120;
constexpr int kOpenFileFilter = 1136;
constexpr int kOpenFileFolder = 1088;
// The system's Explorer-style dialog names the file in a combo box of its own instead (cmb13),
// beside a shell view.
constexpr int kOpenFileNameCombo = 1148;

// CDERR_* / FNERR_* of commDlgExtendedError.
constexpr std::uint32_t CDERR_STRUCTSIZE = 0x0001;
constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// True with the path when the user chose a file; false for Cancel or an error.
bool getOpenFileName(OPENFILENAMEA& open);
// The reason of the last false of this thread's common dialog, 0 for Cancel.
std::uint32_t commDlgExtendedError();

} // namespace platform
