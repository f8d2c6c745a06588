/*
 * Gives programs the numbers and records for driving the list by messages. A caller picks the kind
 * and behaviour with style bits, then sends messages whose records carry a mask naming the fields
 * in use. The control answers through the same records and reports changes to its parent with
 * negative notification codes.
 */
#pragma once

// The "SysListView32" class in its list kind (LVS_LIST): texts in columns running top to bottom,
// with a single or a multiple selection that can stay visible while the control has no focus
// (LVS_SHOWSELALWAYS), the LVN_* notifications of selection changes, and its background, text and
// text background colours (the system's window colours until set).

#include "platform/window/childwindow.h"

#include <cstdint>

namespace platform {

constexpr const char* WC_LISTVIEW = "SysListView32";

constexpr std::uint32_t LVS_ICON = 0x0000;
constexpr std::uint32_t LVS_REPORT = 0x0001;
constexpr std::uint32_t LVS_SMALLICON = 0x0002;
constexpr std::uint32_t LVS_LIST = 0x0003;
// The two lowest bits hold one kind out of four, not separate flags: LVS_LIST equals LVS_REPORT |
// LVS_SMALLICON. Mask the style with this and compare the result instead of testing a single bit.
constexpr std::uint32_t LVS_TYPEMASK = 0x0003;
constexpr std::uint32_t LVS_SINGLESEL = 0x0004;
constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x0008;
constexpr std::uint32_t LVS_SORTASCENDING = 0x0010;

constexpr std::uint32_t LVM_GETBKCOLOR = 0x1000;
constexpr std::uint32_t LVM_SETBKCOLOR = 0x1001;
constexpr std::uint32_t LVM_GETITEMCOUNT = 0x1004;
constexpr std::uint32_t LVM_GETITEMA = 0x1005;
constexpr std::uint32_t LVM_SETITEMA = 0x1006;
constexpr std::uint32_t LVM_INSERTITEMA = 0x1007;
constexpr std::uint32_t LVM_DELETEITEM = 0x1008;
constexpr std::uint32_t LVM_DELETEALLITEMS = 0x1009;
constexpr std::uint32_t LVM_GETNEXTITEM = 0x100C;
constexpr std::uint32_t LVM_GETITEMRECT = 0x100E;
constexpr std::uint32_t LVM_HITTEST = 0x1012;
constexpr std::uint32_t LVM_ENSUREVISIBLE = 0x1013;
constexpr std::uint32_t LVM_GETTOPINDEX = 0x1027;
constexpr std::uint32_t LVM_GETCOUNTPERPAGE = 0x1028;
constexpr std::uint32_t LVM_SETITEMSTATE = 0x102B;
constexpr std::uint32_t LVM_GETITEMSTATE = 0x102C;
constexpr std::uint32_t LVM_GETITEMTEXTA = 0x102D;
constexpr std::uint32_t LVM_SETITEMTEXTA = 0x102E;
constexpr std::uint32_t LVM_GETSELECTEDCOUNT = 0x1032;
constexpr std::uint32_t LVM_GETTEXTCOLOR = 0x1023;
constexpr std::uint32_t LVM_SETTEXTCOLOR = 0x1024;
constexpr std::uint32_t LVM_GETTEXTBKCOLOR = 0x1025;
constexpr std::uint32_t LVM_SETTEXTBKCOLOR = 0x1026;

// No background: the colour LVM_SETBKCOLOR and LVM_SETTEXTBKCOLOR take to paint none.
constexpr std::uint32_t CLR_NONE = 0xFFFFFFFF;

// Bits of LVITEMA::mask: they tell which fields the caller has filled in or wants filled.
constexpr std::uint32_t LVIF_TEXT = 0x0001;
constexpr std::uint32_t LVIF_IMAGE = 0x0002;
constexpr std::uint32_t LVIF_PARAM = 0x0004;
constexpr std::uint32_t LVIF_STATE = 0x0008;

constexpr std::uint32_t LVIS_FOCUSED = 0x0001;
constexpr std::uint32_t LVIS_SELECTED = 0x0002;

// Search conditions for LVM_GETNEXTITEM. With LVNI_ALL no condition applies and the next item
// matches.
constexpr std::uint32_t LVNI_ALL = 0x0000;
constexpr std::uint32_t LVNI_FOCUSED = 0x0001;
constexpr std::uint32_t LVNI_SELECTED = 0x0002;

constexpr std::uint32_t LVHT_NOWHERE = 0x0001;
constexpr std::uint32_t LVHT_ONITEMLABEL = 0x0004;

// Negative codes held in an unsigned type: -100 is stored as 0xFFFFFF9C. Compare with the
// constants, not with a plain negative number in a wider type.
constexpr std::uint32_t LVN_ITEMCHANGING = static_cast<std::uint32_t>(-100);
constexpr std::uint32_t LVN_ITEMCHANGED = static_cast<std::uint32_t>(-101);
constexpr std::uint32_t LVN_INSERTITEM = static_cast<std::uint32_t>(-102);
constexpr std::uint32_t LVN_DELETEITEM = static_cast<std::uint32_t>(-103);
constexpr std::uint32_t LVN_DELETEALLITEMS = static_cast<std::uint32_t>(-104);
constexpr std::uint32_t LVN_KEYDOWN = static_cast<std::uint32_t>(-155);

struct LVITEMA {
    std::uint32_t mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    std::uint32_t state = 0;
    std::uint32_t stateMask = 0;
    // Read as a terminated string on insertion and when the text is set; on a query it is the
    // caller's buffer, with room for cchTextMax characters.
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LParam lParam = 0;
    int iIndent = 0;
};

struct NMLISTVIEW {
    // Must remain the first member: the parent is handed the header and reaches the fields behind
    // it by casting its address to the whole record.
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    std::uint32_t uNewState = 0;
    std::uint32_t uOldState = 0;
    std::uint32_t uChanged = 0;
    Point ptAction;
    LParam lParam = 0;
};

// The caller fills in pt, in client coordinates; LVM_HITTEST writes flags and iItem, with -1 for
// no item.
struct LVHITTESTINFO {
    Point pt;
    std::uint32_t flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

} // namespace platform
