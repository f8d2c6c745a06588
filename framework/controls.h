#pragma once

// The system's controls as framework classes: thin calls over each class's messages
// (platform/controls), for objects that make or subclass a control. Each class adds nothing to
// the control's behaviour.
//
// Threads: the control's thread.

#include "framework/window.h"

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/listview.h"
#include "platform/controls/progress.h"
#include "platform/controls/richedit.h"
#include "platform/controls/static.h"
#include "platform/controls/statusbar.h"
#include "platform/controls/tabcontrol.h"
#include "platform/controls/trackbar.h"

#include <string>

namespace fw {

class CButton : public CWindow {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(platform::BM_GETCHECK)); }
    void SetCheck(int check) const { SendMessage(platform::BM_SETCHECK, static_cast<WParam>(check)); }
    std::uint32_t GetState() const { return static_cast<std::uint32_t>(SendMessage(platform::BM_GETSTATE)); }
};

class CStatic : public CWindow {};

class CEdit : public CWindow {
public:
    void SetSel(int from, int to) const { SendMessage(platform::EM_SETSEL, static_cast<WParam>(from), to); }
};

class CListBox : public CWindow {
public:
    int AddString(const std::string& text) const;
    void ResetContent() const { SendMessage(platform::LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(platform::LB_GETCOUNT)); }
    std::string GetText(int index) const;
};

class CComboBox : public CWindow {
public:
    int AddString(const std::string& text) const;
    void ResetContent() const { SendMessage(platform::CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(platform::CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(platform::CB_GETCURSEL)); }
    int SetCurSel(int index) const {
        return static_cast<int>(SendMessage(platform::CB_SETCURSEL, static_cast<WParam>(index)));
    }
    LParam GetItemData(int index) const {
        return SendMessage(platform::CB_GETITEMDATA, static_cast<WParam>(index));
    }
    void SetItemData(int index, LParam data) const {
        SendMessage(platform::CB_SETITEMDATA, static_cast<WParam>(index), data);
    }
    std::string GetLBText(int index) const;
    // The first item whose whole text is `text`, regardless of letter case; -1 for none.
    int FindStringExact(const std::string& text) const;
};

class CListCtrl : public CWindow {
public:
    int InsertItem(int index, const std::string& text) const;
    void DeleteAllItems() const { SendMessage(platform::LVM_DELETEALLITEMS); }
    int GetItemCount() const { return static_cast<int>(SendMessage(platform::LVM_GETITEMCOUNT)); }
    // The next item after `after` (-1: from the start) with the LVNI_* properties, -1 for none.
    int GetNextItem(int after, std::uint32_t properties) const;
    std::string GetItemText(int index) const;
    void SetItemState(int index, std::uint32_t state, std::uint32_t mask) const;
    void SetBkColor(platform::ColorRef color) const {
        SendMessage(platform::LVM_SETBKCOLOR, 0, static_cast<LParam>(color));
    }
    void SetTextColor(platform::ColorRef color) const {
        SendMessage(platform::LVM_SETTEXTCOLOR, 0, static_cast<LParam>(color));
    }
};

class CSliderCtrl : public CWindow {
public:
    int GetPos() const { return static_cast<int>(SendMessage(platform::TBM_GETPOS)); }
    void SetPos(int position, bool redraw = true) const {
        SendMessage(platform::TBM_SETPOS, redraw ? 1 : 0, position);
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(platform::TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(platform::TBM_GETRANGEMAX)); }
    void SetRange(int low, int high, bool redraw = false) const;
    void SetTicFreq(int frequency) const {
        SendMessage(platform::TBM_SETTICFREQ, static_cast<WParam>(frequency));
    }
    void SetSelection(int start, int end, bool redraw = true) const;
    int GetSelStart() const { return static_cast<int>(SendMessage(platform::TBM_GETSELSTART)); }
    int GetSelEnd() const { return static_cast<int>(SendMessage(platform::TBM_GETSELEND)); }
    Rect GetChannelRect() const;
    Rect GetThumbRect() const;
};

class CProgressCtrl : public CWindow {
public:
    void SetRange(int low, int high) const {
        SendMessage(platform::PBM_SETRANGE32, static_cast<WParam>(low), high);
    }
    platform::PBRANGE GetRange() const;
    int SetPos(int position) const {
        return static_cast<int>(SendMessage(platform::PBM_SETPOS, static_cast<WParam>(position)));
    }
    int GetPos() const { return static_cast<int>(SendMessage(platform::PBM_GETPOS)); }
};

class CTabCtrl : public CWindow {
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(platform::TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(platform::TCM_GETCURSEL)); }
    int SetCurSel(int index) const {
        return static_cast<int>(SendMessage(platform::TCM_SETCURSEL, static_cast<WParam>(index)));
    }
    // False past the last tab.
    bool GetItemRect(int index, Rect* rect) const;
    // At most `limit` characters of the tab's text; false past the last tab.
    bool GetItemText(int index, std::string* text, int limit = 64) const;
    int InsertItem(int index, const std::string& text) const;
    // The tab at a client point, -1 for none.
    int HitTest(Point point) const;
};

class CStatusBarCtrl : public CWindow {
public:
    bool SetParts(int count, const int* rightEdges) const;
    int GetParts(int count, int* rightEdges) const;
    // `type`: SBT_NOBORDERS, SBT_POPOUT or 0 (sunken).
    bool SetText(int part, const std::string& text, std::uint32_t type = 0) const;
    std::string GetText(int part, std::uint32_t* type = nullptr) const;
    bool GetRect(int part, Rect* rect) const;
};

class CRichEditCtrl : public CWindow {
public:
    void SetSel(int from, int to) const;
    // The character position at the start of line `line`, -1 past the last line.
    int LineIndex(int line) const {
        return static_cast<int>(SendMessage(platform::EM_LINEINDEX, static_cast<WParam>(line)));
    }
    void SetBackgroundColor(platform::ColorRef color) const {
        SendMessage(platform::EM_SETBKGNDCOLOR, 0, static_cast<LParam>(color));
    }
    void SetDefaultCharFormat(platform::CHARFORMATA& format) const;
    void SetSelectionCharFormat(platform::CHARFORMATA& format) const;
    void SetParaFormat(platform::PARAFORMAT& format) const;
};

} // namespace fw
