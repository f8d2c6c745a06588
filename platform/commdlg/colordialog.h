#pragma once

// The colour chooser (ChooseColor): a modal dialog with the 48 basic colours, the 16 custom colours
// of the caller, and, fully open (CC_FULLOPEN), fields for red, green and blue and a preview. OK
// gives the chosen colour in rgbResult and the custom colours back in lpCustColors.
//
// Threads: modal on the calling thread. The caller owns the record and the 16 custom colours.

#include "platform/gdi/types.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t CC_RGBINIT = 0x0001;
constexpr std::uint32_t CC_FULLOPEN = 0x0002;
constexpr std::uint32_t CC_PREVENTFULLOPEN = 0x0004;
constexpr std::uint32_t CC_SHOWHELP = 0x0008;
constexpr std::uint32_t CC_SOLIDCOLOR = 0x0080;
constexpr std::uint32_t CC_ANYCOLOR = 0x0100;

// In the system's layout.
struct CHOOSECOLORA {
    std::uint32_t lStructSize = sizeof(CHOOSECOLORA);
    Hwnd hwndOwner = 0;
    std::uintptr_t hInstance = 0;
    ColorRef rgbResult = 0;
    ColorRef* lpCustColors = nullptr; // 16 colours
    std::uint32_t Flags = 0;
    LParam lCustData = 0;
    void* lpfnHook = nullptr; // not called
    const char* lpTemplateName = nullptr;
};

// The control ids of the chooser, for scripts and tests: the red, green and blue fields, the
// custom-colour button, and the basic and custom colour grids.
constexpr int kColorRedField = 706;
constexpr int kColorGreenField = 707;
constexpr int kColorBlueField = 708;
constexpr int kColorAddCustom = 712;
constexpr int kColorBasicGrid = 720;
constexpr int kColorCustomGrid = 721;
constexpr int kColorPreview = 709;
// The chooser's caption.
constexpr const char* kColorDialogTitle = "Color";

// True with the chosen colour when the user pressed OK; false for Cancel or a bad record.
bool chooseColor(CHOOSECOLORA& choose);

} // namespace platform
