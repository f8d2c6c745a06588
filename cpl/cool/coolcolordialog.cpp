/*
 * Builds the colour settings dialog and keeps m_current, the dialog's colour scheme and the
 * controls in step. A choice in the list, a picker or the reflections box comes in through
 * OnCommand, changes m_current, reaches the scheme directly or as a colour message to the dialog
 * itself, and is shown on the pickers where colours changed. GetColorSet hands out m_current, so
 * each path has to update it and not just the scheme. The controls exist only after OnInitDialog
 * has run createControls; the methods that use the list or the pickers must not be called earlier.
 */
#include "cpl/cool/coolcolordialog.h"

#include "cpl/cool/coolmessages.h"
#include "cpl/cool/coolnamedialog.h"
#include "cpl/cool/coolorganizedialog.h"

#include "framework/application.h"
#include "framework/messagebox.h"

#include "platform/com/module.h"
#include "platform/dialog/dialogcodes.h"

namespace cool {

using namespace platform;

namespace {

// The picker of each of the set's colours, in the set's order (0, 8, 4, 11, 10).
constexpr const char* kPickerTexts[5] = {"Background", "Text", "Static controls", "Peakmeter high",
                                         "Peakmeter low"};

constexpr int kHeight = 20;
constexpr int kRow = 28;

// Cuts at the last separator, so "C:\Apps\demo.exe" gives "demo.exe". The colon covers a drive
// without a slash, "C:demo.exe"; a path with no separator is returned whole.
std::string programFileName() {
    std::string path = getModuleFileName(nullptr);
    std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns a reference into the set, so callers can assign through it. The default case serves
// kBackground and also any number outside the five base colours, which would therefore overwrite
// the background.
ColorRef& fieldOf(ColorSet& set, int colorIndex) {
    switch (colorIndex) {
    case kText:
        return set.text;
    case kFace:
        return set.face;
    case kPeakHigh:
        return set.peakHigh;
    case kPeakLow:
        return set.peakLow;
    default:
        return set.background;
    }
}

// The set's colours in its own order, with their colour numbers.
std::array<std::pair<int, ColorRef>, 5> colorsOf(const ColorSet& set) {
    return {{{kBackground, set.background},
             {kText, set.text},
             {kFace, set.face},
             {kPeakHigh, set.peakHigh},
             {kPeakLow, set.peakLow}}};
}

} // namespace

// The initialisers depend on the member order in the class: buildPresets needs m_store, and
// m_current copies a row of m_presets. Moving those declarations would read members before they
// are constructed.
CCoolColorDialog::CCoolColorDialog(fw::CWindow* owner)
    : CCoolTemplateDialog(owner), m_presets(buildPresets(m_store, programFileName())),
      m_current(m_presets[kDefaultRow].set) {}

bool CCoolColorDialog::GetColorSet(ColorSet* destination) const {
    if (!destination)
        return false;
    *destination = m_current;
    return true;
}

// Null for a number outside kColorSetIndices, and for each of the five until createControls has
// run. Callers here dereference the result unchecked, so they pass only numbers from that table.
CCoolColorButton* CCoolColorDialog::picker(int colorIndex) const {
    for (int i = 0; i < 5; ++i)
        if (kColorSetIndices[i] == colorIndex)
            return m_pickers[std::size_t(i)];
    return nullptr;
}

// In the order of their ids, so that the ids count up from the left group: the left group with
// the list, Save, Organize, the five pickers and "Reflections off"; the right group with the
// demonstration controls; OK and Cancel in the right column.
void CCoolColorDialog::createControls() {
    const Point group{10, 10};
    const int groupWidth = 200, inner = groupWidth - 16;
    const int x = group.x + 8;
    int y = group.y + 24;
    // The group is created first to get the lowest id, with height 0 because its height is known
    // only once the rows below are placed.
    Rect leftGroup = rectOf(group.x, group.y, groupWidth, 0);
    auto& left = add(std::make_unique<CCoolButton>(), WC_BUTTON, "Color Settings", BS_GROUPBOX | BS_CENTER,
                     leftGroup, kLeftGroupId);
    m_presetsBox =
        &add(std::make_unique<CCoolComboBox>(), WC_COMBOBOX, "Color Presets",
             WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, rectOf(x, y, inner, 200), kPresetsId);
    y += kRow;
    // Two buttons share the row with a gap of 4: inner is 184, so half is 90, Save spans 18 to 108
    // and Organize starts at 112.
    int half = inner / 2 - 2;
    add(std::make_unique<CCoolButton>(), WC_BUTTON, "Save", WS_TABSTOP | BS_PUSHBUTTON,
        rectOf(x, y, half, kHeight), kSaveId);
    add(std::make_unique<CCoolButton>(), WC_BUTTON, "Organize", WS_TABSTOP | BS_PUSHBUTTON,
        rectOf(x + inner - half, y, half, kHeight), kOrganizeId);
    y += 8;
    // Picker i must have the id kBackgroundPickerId + i and stand for kColorSetIndices[i], because
    // OnCommand turns the id back into a colour number that way. A new picker needs the ids, the
    // texts and the index table extended in the same order.
    for (int i = 0; i < 5; ++i) {
        y += kRow;
        m_pickers[std::size_t(i)] =
            &add(std::make_unique<CCoolColorButton>(), WC_BUTTON, kPickerTexts[i], WS_TABSTOP | BS_PUSHBUTTON,
                 rectOf(x, y, inner, kHeight), kBackgroundPickerId + i);
    }
    y += kRow;
    m_reflectionsOff =
        &add(std::make_unique<CCoolButton>(), WC_BUTTON, "Reflections off",
             WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE, rectOf(x, y, inner, kHeight), kReflectionsOffId);
    // y is now the top of the last row, 238, so the group gets the height 238 + 20 + 2 - 10 = 250
    // and ends just below the reflections box.
    left.MoveWindow(rectOf(group.x, group.y, groupWidth, y + kHeight + 2 - group.y), false);

    const int rightX = group.x + groupWidth + 8, rightWidth = 150, rightInner = rightWidth - 16;
    auto& right = add(std::make_unique<CCoolButton>(), WC_BUTTON, "Demo Controls", BS_GROUPBOX | BS_CENTER,
                      rectOf(rightX, group.y, rightWidth, 0), kRightGroupId);
    int ry = group.y + 24;
    add(std::make_unique<CCoolButton>(), WC_BUTTON, "Demo Button", WS_TABSTOP | BS_PUSHBUTTON,
        rectOf(rightX + 8, ry, rightInner, kHeight), kDemoButtonId);
    ry += kRow;
    auto& demoCheck = add(std::make_unique<CCoolButton>(), WC_BUTTON, "Demo Checkbox",
                          WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                          rectOf(rightX + 8, ry, rightInner, kHeight), kDemoCheckboxId);
    demoCheck.SetCheck(BST_CHECKED);
    ry += kRow;
    add(std::make_unique<CCoolStatic>(), WC_STATIC, "Demo Static", SS_CENTER,
        rectOf(rightX + 8, ry, rightInner, kHeight), kDemoStaticId);
    ry += kRow;
    auto& slider = add(std::make_unique<CCoolSliderCtrl>(), TRACKBAR_CLASS, "Demo Slider",
                       WS_TABSTOP | TBS_AUTOTICKS | TBS_ENABLESELRANGE,
                       rectOf(rightX + 8, ry, rightInner, 30), kDemoSliderId);
    slider.SetRange(0, 100, false);
    slider.SetTicFreq(10);
    slider.SetSelection(0, 100, false);
    slider.SetPos(60, false);
    // The slider's row starts at 118, which puts Cancel at 222 and OK at 250. The right group then
    // gets the height 222 - 8 - 10 = 204 and ends 8 above Cancel.
    int cancelY = ry + 104;
    cancelButton().MoveWindow(rectOf(rightX + 8, cancelY, rightInner, kHeight), false);
    okButton().MoveWindow(rectOf(rightX + 8, cancelY + kRow, rightInner, kHeight), false);
    right.MoveWindow(rectOf(rightX, group.y, rightWidth, cancelY - 8 - group.y), false);
}

bool CCoolColorDialog::OnInitDialog() {
    CCoolTemplateDialog::OnInitDialog();
    SetWindowText("Color Settings");
    createControls();
    fitToControls(8);
    fillPresets();
    // The list is sorted, so the default row's number is not its position and it is looked up by
    // name. SetCurSel sends no CBN_SELCHANGE, so ChoosePreset does not run; m_current has held the
    // default set since construction.
    m_presetsBox->SetCurSel(m_presetsBox->FindStringExact(m_presets[kDefaultRow].name));
    scheme().SetRenderMode(m_current.renderMode);
    ApplyColorsToChildren();
    showCurrentSet();
    m_presetsBox->SetFocus();
    // False tells the dialog manager that the focus has been set here; true would let it move the
    // focus to the first tab stop.
    return false;
}

bool CCoolColorDialog::OnCommand(WParam wParam, LParam lParam) {
    int id = static_cast<int>(loWord(wParam));
    std::uint32_t code = hiWord(wParam);
    if (id == kPresetsId && code == CBN_SELCHANGE) {
        ChoosePreset(m_presetsBox->GetCurSel());
        return true;
    }
    // The list's notification is dealt with above, since its code is not BN_CLICKED. OK and Cancel
    // are clicks too, but match no id below and fall through to the base class.
    if (code != BN_CLICKED)
        return CCoolTemplateDialog::OnCommand(wParam, lParam);
    if (id >= kBackgroundPickerId && id <= kPeakLowPickerId) {
        int index = kColorSetIndices[id - kBackgroundPickerId];
        // The picker already holds the chosen colour here, because a cancelled chooser does not
        // let its click through.
        PickerConfirmed(index, picker(index)->color());
        return true;
    }
    switch (id) {
    case kSaveId:
        Save();
        return true;
    case kOrganizeId:
        Organize();
        return true;
    case kReflectionsOffId:
        // An automatic check box flips before it sends BN_CLICKED, so GetCheck gives the new
        // state.
        ToggleReflectionsOff(m_reflectionsOff->GetCheck() != 0);
        return true;
    }
    return CCoolTemplateDialog::OnCommand(wParam, lParam);
}

void CCoolColorDialog::fillPresets() {
    m_presetsBox->ResetContent();
    // The list sorts itself; each item keeps its row (10 on for the user's sets).
    auto add = [this](const std::string& name, int row) {
        // The returned position is where sorting put the item. The row goes into the item data,
        // which moves with the item when later names are inserted before it; the user's third set
        // (i = 2) carries 12. A negative result means the item was not added.
        int at = m_presetsBox->AddString(name);
        if (at >= 0)
            m_presetsBox->SetItemData(at, row);
    };
    for (int row = 0; row < kPresetCount; ++row)
        add(m_presets[std::size_t(row)].name, row);
    for (int i = 0;; ++i) {
        auto name = m_store.name(kUserSets, i);
        if (!name)
            break;
        add(*name, kPresetCount + i);
    }
}

// Takes a position in the sorted list, not a preset row; the item data gives the row. No selection
// (-1) or a position past the end changes nothing.
void CCoolColorDialog::ChoosePreset(int comboIndex) {
    if (comboIndex < 0 || comboIndex >= m_presetsBox->GetCount())
        return;
    auto row = static_cast<int>(m_presetsBox->GetItemData(comboIndex));
    if (row == kWindowsRow) {
        // The system colours go into the scheme first and are read back into m_current. The two
        // peak colours keep their scheme values, and the render mode in m_current is left alone.
        scheme().TakeSystemColors();
        for (int index : kColorSetIndices)
            fieldOf(m_current, index) = scheme().GetColor(index);
        showTheWork();
        showCurrentSet();
        return;
    }
    // A new random set is made at each choice and kept in m_presets, so presets() shows the one
    // last applied.
    if (row == kRandomRow)
        m_presets[kRandomRow].set = randomColorSet();
    if (row < kPresetCount) {
        apply(m_presets[std::size_t(row)].set);
        return;
    }
    // User sets are read by name at the moment of choice; the row only tells them from the
    // built-in ones. If the value is gone or is not a colour set, the current set stays.
    if (auto stored = m_store.read(kUserSets, m_presetsBox->GetLBText(comboIndex)))
        apply(*stored);
}

void CCoolColorDialog::apply(const ColorSet& set) {
    m_current = set;
    for (auto [index, value] : colorsOf(set))
        scheme().SetColor(index, value);
    // Whatever mode the set carries, embossed tabs go off and automatic shades on: 5 becomes (5 &
    // ~4) | 8 = 9. The adjusted mode is also what Save stores later.
    m_current.renderMode = (m_current.renderMode & ~kEmbossedTabs) | kAutomaticShades;
    scheme().SetRenderMode(m_current.renderMode);
    showTheWork();
    showCurrentSet();
}

void CCoolColorDialog::showTheWork() {
    fw::CApplication* app = fw::CApplication::current();
    fw::CWindow* main = app ? app->GetMainWnd() : nullptr;
    // When the dialog is itself the main window, its caption must not be handled twice; a main
    // window that is already gone is left out.
    if (main && (main == this || !main->IsWindow()))
        main = nullptr;
    std::string mainCaption = main ? main->GetWindowText() : std::string();
    std::string ownCaption = GetWindowText();
    std::string working = "Working ";
    auto caption = [&](const std::string& text) {
        if (main)
            main->SetWindowText(text);
        SetWindowText(text);
    };
    caption(working);
    for (auto [index, value] : colorsOf(m_current)) {
        working += "...";
        caption(working);
        ColorRef shown = 0;
        // A colour is sent only if the window leaves the query unanswered or reports another
        // value, which spares needless repaints.
        if (SendMessage(WM_COOL_GETCOLOR, static_cast<WParam>(index), reinterpret_cast<LParam>(&shown)) &&
            shown == value)
            continue;
        // Holds back drawing in the dialog while one colour changes. The system locks one window
        // at a time, so each lock is released before the next step.
        lockWindowUpdate(m_hWnd);
        SendMessage(WM_COOL_SETCOLOR, static_cast<WParam>(index), static_cast<LParam>(value));
        lockWindowUpdate(0);
    }
    working += "...";
    caption(working);
    SendMessage(WM_COOL_SETRENDERMODE, 0, static_cast<LParam>(scheme().GetRenderMode()));
    if (main)
        main->SetWindowText(mainCaption);
    SetWindowText(ownCaption);
}

void CCoolColorDialog::showCurrentSet() {
    for (auto [index, value] : colorsOf(m_current))
        picker(index)->SetColor(value);
    // The box says "off", so it is checked when the reflections bit is clear. SetCheck sends no
    // click, so this does not come back through OnCommand.
    m_reflectionsOff->SetCheck((m_current.renderMode & kReflections) ? BST_UNCHECKED : BST_CHECKED);
}

void CCoolColorDialog::PickerConfirmed(int colorIndex, ColorRef color) {
    fieldOf(m_current, colorIndex) = color;
    scheme().SetColor(colorIndex, color);
    showCurrentSet();
    showTheWork();
}

// Starts from the scheme's mode, not from m_current, and always drops embossed tabs: mode 9
// becomes 8 when checked and 9 again when unchecked.
void CCoolColorDialog::ToggleReflectionsOff(bool checked) {
    std::uint32_t mode = scheme().GetRenderMode() & ~kEmbossedTabs;
    mode = checked ? mode & ~kReflections : mode | kReflections;
    m_current.renderMode = mode;
    SendMessage(WM_COOL_SETRENDERMODE, 0, static_cast<LParam>(mode));
}

void CCoolColorDialog::Save() {
    CCoolNameDialog names(this, "New");
    if (names.DoModal() != IDOK)
        return;
    const std::string& name = names.name();
    if (!CoolColorStore::isValidName(name))
        return;
    // Reading the name doubles as the test for an existing set; any answer but Yes leaves the
    // stored set and the list as they were.
    if (m_store.read(kUserSets, name)) {
        std::string question =
            "The color set name '" + name + "' is already used!\nDo you want to overwrite it?";
        if (fw::MessageBox(this, question, mb::kYesNo) != IDYES)
            return;
    }
    if (!m_store.write(kUserSets, name, m_current))
        return;
    fillPresets();
    // Refilling the list dropped its selection, so the saved name is selected again. That sends no
    // notification, and the set need not be applied because it is the current one.
    m_presetsBox->SetCurSel(m_presetsBox->FindStringExact(name));
}

void CCoolColorDialog::Organize() {
    CCoolOrganizeDialog organize(this);
    // The list is refilled however the organize dialog was closed. Refilling clears the selection
    // but leaves m_current untouched.
    organize.DoModal();
    fillPresets();
}

} // namespace cool
