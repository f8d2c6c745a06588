#pragma once

// The common controls' shared part: their class registration (initCommonControlsEx) and the
// custom-draw record of NM_CUSTOMDRAW, with which a parent takes over painting parts of a control.

#include "platform/gdi/dc.h"
#include "platform/window/childwindow.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t ICC_LISTVIEW_CLASSES = 0x0001;
constexpr std::uint32_t ICC_TAB_CLASSES = 0x0008;
constexpr std::uint32_t ICC_BAR_CLASSES = 0x0004;
constexpr std::uint32_t ICC_PROGRESS_CLASS = 0x0020;
constexpr std::uint32_t ICC_WIN95_CLASSES = 0x00FF;

struct INITCOMMONCONTROLSEX {
    std::uint32_t dwSize = sizeof(INITCOMMONCONTROLSEX);
    std::uint32_t dwICC = 0;
};

// The classes are registered when the library loads; this only checks the record.
bool initCommonControlsEx(const INITCOMMONCONTROLSEX& init);

// Custom-draw stages and answers.
constexpr std::uint32_t CDDS_PREPAINT = 0x00000001;
constexpr std::uint32_t CDDS_POSTPAINT = 0x00000002;
constexpr std::uint32_t CDDS_ITEM = 0x00010000;
constexpr std::uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr std::uint32_t CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LResult CDRF_DODEFAULT = 0x00000000;
constexpr LResult CDRF_SKIPDEFAULT = 0x00000004;
constexpr LResult CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LResult CDRF_NOTIFYITEMDRAW = 0x00000020;
// Item states.
constexpr std::uint32_t CDIS_SELECTED = 0x0001;
constexpr std::uint32_t CDIS_DISABLED = 0x0004;
constexpr std::uint32_t CDIS_FOCUS = 0x0010;
constexpr std::uint32_t CDIS_HOT = 0x0040;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    std::uint32_t dwDrawStage = 0;
    DcHandle hdc = nullptr;
    Rect rc;
    std::uintptr_t dwItemSpec = 0;
    std::uint32_t uItemState = 0;
    LParam lItemlParam = 0;
};

} // namespace platform
