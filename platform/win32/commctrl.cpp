// The common controls, property sheets and the common dialogs on Win32 (comctl32, comdlg32). The
// platform's records have the system's layouts and its procedures the system's calling
// convention, so they pass straight through.

#include "platform/controls/commctrl.h"
#include "platform/commdlg/colordialog.h"
#include "platform/commdlg/openfile.h"
#include "platform/propsheet/propsheet.h"

#include "platform/win32/windows.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstddef>

namespace platform {

namespace {

// The platform registers "RichEdit20A" with the other controls; the system does once the rich
// edit library is loaded, which a module using the controls does here when it starts. The library
// stays for the process.
const bool g_richEditLoaded = LoadLibraryA("riched20.dll") != nullptr;

} // namespace

bool initCommonControlsEx(const INITCOMMONCONTROLSEX& init) {
    return InitCommonControlsEx(reinterpret_cast<const ::INITCOMMONCONTROLSEX*>(&init));
}

std::intptr_t propertySheet(const PROPSHEETHEADERA& header) {
    static_assert(sizeof(PROPSHEETPAGEA) == offsetof(::PROPSHEETPAGEA, pcRefParent) + sizeof(void*));
    static_assert(sizeof(PROPSHEETHEADERA) == offsetof(::PROPSHEETHEADERA, pfnCallback) + sizeof(void*));
    return PropertySheetA(reinterpret_cast<const ::PROPSHEETHEADERA*>(&header));
}

bool chooseColor(CHOOSECOLORA& choose) {
    static_assert(sizeof(CHOOSECOLORA) == sizeof(::CHOOSECOLORA));
    return ChooseColorA(reinterpret_cast<::CHOOSECOLORA*>(&choose));
}

bool getOpenFileName(OPENFILENAMEA& open) {
    static_assert(sizeof(OPENFILENAMEA) == offsetof(::OPENFILENAMEA, lpTemplateName) + sizeof(void*));
    return GetOpenFileNameA(reinterpret_cast<::OPENFILENAMEA*>(&open));
}

std::uint32_t commDlgExtendedError() {
    return CommDlgExtendedError();
}

} // namespace platform
