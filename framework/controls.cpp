#include "framework/controls.h"

#include <vector>

namespace fw {

using namespace platform;

namespace {

std::string itemText(const CWindow& control, std::uint32_t lengthMessage, std::uint32_t textMessage,
                     int index) {
    LResult length = control.SendMessage(lengthMessage, static_cast<WParam>(index));
    if (length < 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    control.SendMessage(textMessage, static_cast<WParam>(index), reinterpret_cast<LParam>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

int CListBox::AddString(const std::string& text) const {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LParam>(text.c_str())));
}

std::string CListBox::GetText(int index) const {
    return itemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index);
}

int CComboBox::AddString(const std::string& text) const {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LParam>(text.c_str())));
}

std::string CComboBox::GetLBText(int index) const {
    return itemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

int CComboBox::FindStringExact(const std::string& text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRINGEXACT, static_cast<WParam>(-1), reinterpret_cast<LParam>(text.c_str())));
}

int CListCtrl::InsertItem(int index, const std::string& text) const {
    LVITEMA item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(text.c_str());
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item)));
}

int CListCtrl::GetNextItem(int after, std::uint32_t properties) const {
    return static_cast<int>(
        SendMessage(LVM_GETNEXTITEM, static_cast<WParam>(after), static_cast<LParam>(properties)));
}

std::string CListCtrl::GetItemText(int index) const {
    std::vector<char> text(261, '\0');
    LVITEMA item;
    item.iItem = index;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    SendMessage(LVM_GETITEMTEXTA, static_cast<WParam>(index), reinterpret_cast<LParam>(&item));
    return text.data();
}

void CListCtrl::SetItemState(int index, std::uint32_t state, std::uint32_t mask) const {
    LVITEMA item;
    item.state = state;
    item.stateMask = mask;
    SendMessage(LVM_SETITEMSTATE, static_cast<WParam>(index), reinterpret_cast<LParam>(&item));
}

void CSliderCtrl::SetRange(int low, int high, bool redraw) const {
    SendMessage(TBM_SETRANGEMIN, 0, low);
    SendMessage(TBM_SETRANGEMAX, redraw ? 1 : 0, high);
}

void CSliderCtrl::SetSelection(int start, int end, bool redraw) const {
    SendMessage(TBM_SETSELSTART, 0, start);
    SendMessage(TBM_SETSELEND, redraw ? 1 : 0, end);
}

Rect CSliderCtrl::GetChannelRect() const {
    Rect rect;
    SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LParam>(&rect));
    return rect;
}

Rect CSliderCtrl::GetThumbRect() const {
    Rect rect;
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LParam>(&rect));
    return rect;
}

PBRANGE CProgressCtrl::GetRange() const {
    PBRANGE range;
    SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LParam>(&range));
    return range;
}

bool CTabCtrl::GetItemRect(int index, Rect* rect) const {
    return SendMessage(TCM_GETITEMRECT, static_cast<WParam>(index), reinterpret_cast<LParam>(rect)) != 0;
}

bool CTabCtrl::GetItemText(int index, std::string* text, int limit) const {
    std::vector<char> buffer(static_cast<std::size_t>(limit) + 1, '\0');
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = limit + 1;
    if (!SendMessage(TCM_GETITEMA, static_cast<WParam>(index), reinterpret_cast<LParam>(&item)))
        return false;
    *text = item.pszText ? item.pszText : "";
    return true;
}

int CTabCtrl::InsertItem(int index, const std::string& text) const {
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    return static_cast<int>(
        SendMessage(TCM_INSERTITEMA, static_cast<WParam>(index), reinterpret_cast<LParam>(&item)));
}

int CTabCtrl::HitTest(Point point) const {
    TCHITTESTINFO hit;
    hit.pt = point;
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LParam>(&hit)));
}

bool CStatusBarCtrl::SetParts(int count, const int* rightEdges) const {
    return SendMessage(SB_SETPARTS, static_cast<WParam>(count), reinterpret_cast<LParam>(rightEdges)) != 0;
}

int CStatusBarCtrl::GetParts(int count, int* rightEdges) const {
    return static_cast<int>(
        SendMessage(SB_GETPARTS, static_cast<WParam>(count), reinterpret_cast<LParam>(rightEdges)));
}

bool CStatusBarCtrl::SetText(int part, const std::string& text, std::uint32_t type) const {
    return SendMessage(SB_SETTEXTA, static_cast<WParam>(part) | type,
                       reinterpret_cast<LParam>(text.c_str())) != 0;
}

std::string CStatusBarCtrl::GetText(int part, std::uint32_t* type) const {
    auto answer = static_cast<std::uint32_t>(SendMessage(SB_GETTEXTLENGTHA, static_cast<WParam>(part)));
    std::string text(loWord(answer) + 1, '\0');
    SendMessage(SB_GETTEXTA, static_cast<WParam>(part), reinterpret_cast<LParam>(text.data()));
    text.resize(loWord(answer));
    if (type)
        *type = hiWord(answer);
    return text;
}

bool CStatusBarCtrl::GetRect(int part, Rect* rect) const {
    return SendMessage(SB_GETRECT, static_cast<WParam>(part), reinterpret_cast<LParam>(rect)) != 0;
}

void CRichEditCtrl::SetSel(int from, int to) const {
    CHARRANGE range{from, to};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LParam>(&range));
}

void CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& format) const {
    SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LParam>(&format));
}

void CRichEditCtrl::SetSelectionCharFormat(CHARFORMATA& format) const {
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LParam>(&format));
}

void CRichEditCtrl::SetParaFormat(PARAFORMAT& format) const {
    SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LParam>(&format));
}

} // namespace fw
