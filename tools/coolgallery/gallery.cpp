#include "tools/coolgallery/gallery.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coollistctrl.h"
#include "cpl/cool/coolmessages.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/cool/coolstatusbar.h"
#include "cpl/cool/cooltabctrl.h"

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/window/input.h"

namespace {

using namespace cool;
using namespace platform;

// Pages of 381 x 230 pixels in the dialog font.
std::vector<std::uint8_t> pageTemplate(const char* caption) {
    DialogTemplate t(WS_CHILD | DS_SETFONT, 0, {0, 0, 254, 142}, caption);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

class ButtonsPage : public GalleryPage {
public:
    explicit ButtonsPage(std::FILE* out) : GalleryPage("Buttons", out) {}

protected:
    bool OnInitDialog() override {
        add<CCoolButton>(WC_BUTTON, "Push buttons", BS_GROUPBOX, rectOf(8, 4, 176, 108), 100);
        add<CCoolButton>(WC_BUTTON, "Push", WS_TABSTOP | BS_PUSHBUTTON, rectOf(16, 24, 76, 24), 101);
        add<CCoolButton>(WC_BUTTON, "Default", WS_TABSTOP | BS_DEFPUSHBUTTON, rectOf(100, 24, 76, 24), 102);
        add<CCoolButton>(WC_BUTTON, "Notify", WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, rectOf(16, 54, 76, 24),
                         103);
        add<CCoolButton>(WC_BUTTON, "Flat", WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT, rectOf(100, 54, 76, 24),
                         104);
        add<CCoolButton>(WC_BUTTON, "Push-like", WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                         rectOf(16, 82, 160, 24), 105);
        add<CCoolButton>(WC_BUTTON, "Marks", BS_GROUPBOX | BS_CENTER, rectOf(192, 4, 180, 108), 110);
        add<CCoolButton>(WC_BUTTON, "Check box", WS_TABSTOP | BS_AUTOCHECKBOX, rectOf(202, 24, 160, 20), 111);
        auto& radio = add<CCoolButton>(WC_BUTTON, "Radio one", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                                       rectOf(202, 48, 160, 20), 112);
        add<CCoolButton>(WC_BUTTON, "Radio two", BS_AUTORADIOBUTTON, rectOf(202, 72, 160, 20), 113);
        radio.SetCheck(BST_CHECKED);
        auto& tabs =
            add<CCoolTabCtrl>(WC_TABCONTROL, "", WS_GROUP | TCS_BUTTONS, rectOf(8, 120, 364, 64), 120);
        int index = 0;
        for (const char* name : {"One", "Two", "Three"})
            tabs.InsertItem(index++, name);
        add<CCoolButton>(WC_BUTTON, "Color Settings", WS_TABSTOP | BS_PUSHBUTTON, rectOf(8, 196, 120, 26),
                         GallerySheet::kColorSettingsId);
        return GalleryPage::OnInitDialog();
    }
};

class LevelsPage : public GalleryPage {
public:
    explicit LevelsPage(std::FILE* out) : GalleryPage("Levels", out) {}

protected:
    bool OnInitDialog() override {
        for (int c = 0; c < 2; ++c) {
            std::uint32_t marks = c == 0 ? TBS_RIGHT : TBS_LEFT;
            auto& level =
                add<CCoolSliderCtrl>(TRACKBAR_CLASS, "", WS_TABSTOP | TBS_VERT | TBS_AUTOTICKS | marks,
                                     rectOf(8 + 44 * c, 8, 40, 150), 200 + c);
            level.SetRange(0, 63, false);
            level.SetTicFreq(5);
            level.SetDefaultPosition(32);
            level.SetPos(12 + 20 * c);
        }
        auto& meter = add<CCoolSliderCtrl>(
            TRACKBAR_CLASS, "", WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM | TBS_ENABLESELRANGE,
            rectOf(100, 8, 272, 36), 202);
        meter.SetRange(0, 100, false);
        meter.SetTicFreq(10);
        meter.SetSelection(0, 70);
        meter.SetPos(70);
        auto& across = add<CCoolProgressCtrl>(PROGRESS_CLASS, "", 0, rectOf(100, 54, 272, 16), 203);
        across.SetRange(0, 100);
        across.SetPos(40);
        auto& upright =
            add<CCoolProgressCtrl>(PROGRESS_CLASS, "", PBS_VERTICAL, rectOf(100, 78, 16, 80), 204);
        upright.SetRange(0, 10);
        upright.SetPos(7);
        auto& list =
            add<CCoolListCtrl>(WC_LISTVIEW, "", WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                               rectOf(124, 78, 248, 80), 205);
        int row = 0;
        for (const char* name : {"Output 1/2", "Output 3/4", "Output 5/6", "Input", "Monitor", "Phono"})
            list.InsertItem(row++, name);
        auto& status = add<CCoolStatusBarCtrl>(STATUSCLASSNAMEA, "", CCS_NOPARENTALIGN | CCS_NORESIZE,
                                               rectOf(8, 200, 364, 22), 206);
        const int parts[3] = {180, 280, -1};
        status.SetParts(3, parts);
        status.SetText(0, "ARCUS 12 - No device");
        status.SetText(1, "Mode 5", SBT_POPOUT);
        status.SetText(2, "44.1 kHz", SBT_NOBORDERS);
        return GalleryPage::OnInitDialog();
    }
};

class TextsPage : public GalleryPage {
public:
    explicit TextsPage(std::FILE* out) : GalleryPage("Texts", out) {}

protected:
    bool OnInitDialog() override {
        const char* kinds[3] = {"Gradient static", "Face static", "Transparent static"};
        for (int k = 0; k < 3; ++k) {
            auto& text =
                add<CCoolStatic>(WC_STATIC, kinds[k], SS_CENTER, rectOf(8, 8 + 30 * k, 170, 24), 300 + k);
            text.SetBackgroundKind(CCoolStatic::Kind(k));
        }
        auto& box = add<CCoolStatic>(WC_STATIC, "Group static", 0, rectOf(190, 4, 182, 84), 303);
        box.SetGroupBox(true, DT_CENTER);
        add<CCoolStatic>(WC_STATIC, "-12 dB", SS_CENTER, rectOf(12, 24, 158, 22), 304, box.GetSafeHwnd());
        add<CCoolEdit>(WC_EDIT, "Edit me", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, rectOf(8, 104, 170, 22),
                       305);
        auto& combo = add<CCoolComboBox>(WC_COMBOBOX, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                         rectOf(190, 104, 182, 120), 306);
        for (const char* name : {"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz"})
            combo.AddString(name);
        auto& disabled = add<CCoolButton>(WC_BUTTON, "Disabled", BS_PUSHBUTTON, rectOf(8, 140, 170, 24), 307);
        disabled.EnableWindow(false);
        add<CCoolStatic>(WC_STATIC,
                         "A long text scrolls while the mouse rests over it: line one, line two, "
                         "line three, line four, line five.",
                         SS_LEFT, rectOf(190, 140, 182, 40), 308);
        return GalleryPage::OnInitDialog();
    }
};

} // namespace

GalleryPage::GalleryPage(const char* caption, std::FILE* out)
    : CCoolPropertyPage(pageTemplate(caption), caption), m_out(out) {}

bool GalleryPage::OnCommand(WParam wParam, LParam lParam) {
    const int id = static_cast<int>(loWord(wParam));
    const std::uint32_t code = hiWord(wParam);
    auto* control = FromHandle(static_cast<Hwnd>(lParam));
    if (code == CCoolButton::kPressCode || code == CCoolButton::kReleaseCode) {
        std::fprintf(m_out, "command id=%d code=0x%X\n", id, code);
        return true;
    }
    if (code == BN_CLICKED && id == GallerySheet::kColorSettingsId) {
        if (auto* gallery = dynamic_cast<GallerySheet*>(sheet()))
            gallery->openColorSettings();
        return true;
    }
    if (code == BN_CLICKED && dynamic_cast<CCoolButton*>(control)) {
        std::fprintf(m_out, "clicked id=%d checked=%d\n", id, static_cast<CCoolButton*>(control)->GetCheck());
        return true;
    }
    if (code == EN_CHANGE && control) {
        std::fprintf(m_out, "edit id=%d text=\"%s\"\n", id, control->GetWindowText().c_str());
        return true;
    }
    if (code == CBN_SELCHANGE) {
        if (auto* combo = dynamic_cast<CCoolComboBox*>(control)) {
            int index = combo->GetCurSel();
            std::fprintf(m_out, "combo id=%d index=%d text=\"%s\"\n", id, index,
                         combo->GetLBText(index).c_str());
            return true;
        }
    }
    return CCoolPropertyPage::OnCommand(wParam, lParam);
}

bool GalleryPage::OnNotify(WParam wParam, LParam lParam, LResult* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == TCN_SELCHANGE) {
        std::fprintf(m_out, "tab id=%d index=%d\n", static_cast<int>(header->idFrom),
                     static_cast<int>(sendMessage(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return false;
    }
    if (header && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED))
            std::fprintf(m_out, "list id=%d row=%d\n", static_cast<int>(header->idFrom), change->iItem);
        return false;
    }
    return CCoolPropertyPage::OnNotify(wParam, lParam, result);
}

LResult GalleryPage::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if ((message == WM_VSCROLL || message == WM_HSCROLL) && lParam) {
        auto control = static_cast<Hwnd>(lParam);
        std::fprintf(m_out, "scroll id=%d position=%d\n", getDlgCtrlID(control),
                     static_cast<int>(sendMessage(control, TBM_GETPOS, 0, 0)));
    }
    return CCoolPropertyPage::WindowProc(message, wParam, lParam);
}

GallerySheet::GallerySheet(std::FILE* out) : CCoolPropertySheet("Cool gallery"), m_out(out) {
    m_pages.push_back(std::make_unique<ButtonsPage>(out));
    m_pages.push_back(std::make_unique<LevelsPage>(out));
    m_pages.push_back(std::make_unique<TextsPage>(out));
    for (auto& page : m_pages)
        AddPage(page.get());
}

GallerySheet::~GallerySheet() {
    // The sheet's window and the pages' go before the page objects.
    if (IsWindow())
        destroyWindow(m_hWnd);
}

bool GallerySheet::OnCommand(WParam wParam, LParam lParam) {
    const int id = static_cast<int>(loWord(wParam));
    // A click on one of the sheet's buttons; Escape and closing the window end the sheet with
    // Cancel's command but without a click.
    bool unclicked = id == IDCANCEL && (m_closing || (getKeyState(VK_ESCAPE) & 0x8000));
    if (id == IDCANCEL)
        m_closing = false;
    if (hiWord(wParam) == BN_CLICKED && (id == IDOK || id == IDCANCEL || id == kApplyId) && !unclicked)
        std::fprintf(m_out, "button id=%d\n", id);
    return CCoolPropertySheet::OnCommand(wParam, lParam);
}

bool GallerySheet::OnNotify(WParam wParam, LParam lParam, LResult* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != TCN_SELCHANGE || header->hwndFrom != GetTabControl())
        return CCoolPropertySheet::OnNotify(wParam, lParam, result);
    *result = Default();
    std::fprintf(m_out, "page index=%d\n", GetActiveIndex());
    return true;
}

LResult GallerySheet::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_CLOSE)
        m_closing = true;
    if (message == WM_SETMESSAGESTRING) {
        const char* hint = lParam ? reinterpret_cast<const char*>(lParam) : "";
        std::fprintf(m_out, "hint id=%d text=\"%s\"\n", static_cast<int>(wParam), hint);
        return 0;
    }
    return CCoolPropertySheet::WindowProc(message, wParam, lParam);
}

void GallerySheet::applyColorSet(const ColorSet& set) {
    scheme().SetColorSet(set);
    ApplyColorsToChildren();
    Invalidate(true);
}

void GallerySheet::openColorSettings() {
    CCoolColorDialog dialog(this);
    auto result = dialog.DoModal();
    std::fprintf(m_out, "color dialog result=%d\n", static_cast<int>(result));
    if (result != IDOK)
        return;
    ColorSet set{};
    dialog.GetColorSet(&set);
    set.renderMode |= kAutomaticShades;
    std::fprintf(m_out, "colors 0x%06X 0x%06X 0x%06X 0x%06X 0x%06X mode %u\n", set.background, set.text,
                 set.face, set.peakHigh, set.peakLow, set.renderMode);
    applyColorSet(set);
}

void GallerySheet::listControls(std::FILE* out) {
    int front = GetActiveIndex();
    for (int i = 0; i < GetPageCount(); ++i)
        SetActivePage(i);
    SetActivePage(front);
    for (Hwnd child = getWindow(m_hWnd, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT))
        listTree(out, child, 0);
}

void GallerySheet::listTree(std::FILE* out, Hwnd window, int depth) {
    CCoolSkinnable* control = skinnable(window);
    if (!control)
        return;
    Rect outer;
    getWindowRect(window, &outer);
    Point corner{outer.left, outer.top};
    ScreenToClient(corner);
    std::fprintf(out, "%*s%d %s %d %d %d %d\n", depth * 2, "", getDlgCtrlID(window), control->ClassName(),
                 corner.x, corner.y, outer.width(), outer.height());
    if (auto* tabs = dynamic_cast<CCoolTabCtrl*>(control)) {
        Rect tab;
        std::string text;
        for (int i = 0; tabs->GetItemRect(i, &tab) && tabs->GetItemText(i, &text); ++i)
            std::fprintf(out, "%*stab %d \"%s\" %d %d %d %d\n", depth * 2 + 2, "", i, text.c_str(),
                         corner.x + tab.left, corner.y + tab.top, tab.width(), tab.height());
    }
    for (Hwnd child = getWindow(window, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT))
        listTree(out, child, depth + 1);
}
