/*
 * Lets the user edit one ColorSet, m_current, and shows each change at once. Choosing a preset,
 * confirming a picker or toggling reflections updates m_current and the scheme, then passes the
 * change on through the CoolSet calls. showCurrentSet copies the record back into the pickers and
 * the reflections box. The preset list mixes built-in and saved sets, told apart by the number
 * stored with each item, and is rebuilt from the store after saving or organizing.
 */
#include "cpl/cool/coolcolordialog.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcolorbutton.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/coolhint.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolnamedialog.h"
#include "cpl/cool/coolorganizedialog.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "platform/qt/messagebox.h"

#include <QApplication>
#include <QFileInfo>

namespace cool {

namespace {

// The picker of each of the set's colours, in the set's order (0, 8, 4, 11, 10).
constexpr const char* kPickerTexts[5] = {"Background", "Text", "Static controls", "Peakmeter high",
                                         "Peakmeter low"};

std::string programFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

// Returns a reference into the given set, so callers can write through it. An index that isn't one
// of the other four lands on the background, so pass only values from kColorSetIndices.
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

// The initializers depend on the members' declaration order: the presets are built from the store,
// and the current set is copied from the presets. Reordering them in the class would read members
// not yet constructed.
CCoolColorDialog::CCoolColorDialog(QWidget* owner)
    : CCoolTemplateDialog(owner), m_presets(buildPresets(m_store, programFileName())),
      m_current(m_presets[kDefaultRow].set) {
    createControls();
    layOut();
}

bool CCoolColorDialog::GetColorSet(ColorSet* destination) const {
    if (!destination)
        return false;
    *destination = m_current;
    return true;
}

// Gives null for a colour without a picker. showCurrentSet relies on colorsOf yielding only the
// five that have one.
CCoolColorButton* CCoolColorDialog::picker(int colorIndex) const {
    for (int i = 0; i < 5; ++i)
        if (kColorSetIndices[i] == colorIndex)
            return m_pickers[std::size_t(i)];
    return nullptr;
}

void CCoolColorDialog::createControls() {
    // In the order of their ids, so that the ids count up from the left group.
    m_leftGroup = new CCoolButton("Color Settings", bs::kGroupBox | bs::kCenter, this);
    m_presetsBox = new CCoolComboBox(this);
    m_presetsBox->setMaxVisibleItems(200 / 20);
    m_save = new CCoolButton("Save", bs::kPushButton, this);
    m_organize = new CCoolButton("Organize", bs::kPushButton, this);
    for (int i = 0; i < 5; ++i)
        m_pickers[std::size_t(i)] = new CCoolColorButton(kPickerTexts[i], this);
    m_reflectionsOff = new CCoolButton("Reflections off", bs::kAutoCheckBox | bs::kPushLike, this);
    m_rightGroup = new CCoolButton("Demo Controls", bs::kGroupBox | bs::kCenter, this);
    m_demoButton = new CCoolButton("Demo Button", bs::kPushButton, this);
    m_demoCheckbox = new CCoolButton("Demo Checkbox", bs::kAutoCheckBox | bs::kPushLike, this);
    m_demoCheckbox->SetCheck(1);
    m_demoStatic = new CCoolStatic("Demo Static", this);
    m_demoStatic->setAlignment(Qt::AlignCenter);
    m_demoSlider = new CCoolSliderCtrl(Qt::Horizontal, this);
    m_demoSlider->setRange(0, 100);
    m_demoSlider->setTickPosition(QSlider::TicksBelow);
    m_demoSlider->setTickInterval(10);
    m_demoSlider->SetSelectionRange(true);
    m_demoSlider->SetSelection(0, 100);
    m_demoSlider->setValue(60);
    // This order must match the Id enumeration, because ids are handed out by counting: the left
    // group gets 21862, Save 21864 and the slider 21876. A control inserted here needs its
    // enumerator in the same place.
    QWidget* ordered[] = {m_leftGroup,  m_presetsBox, m_save,         m_organize,   m_pickers[0],
                          m_pickers[1], m_pickers[2], m_pickers[3],   m_pickers[4], m_reflectionsOff,
                          m_rightGroup, m_demoButton, m_demoCheckbox, m_demoStatic, m_demoSlider};
    int id = kLeftGroupId;
    for (QWidget* control : ordered)
        setControlId(control, id++);

    // QComboBox sends activated only for a user's choice, even of the entry already shown, so the
    // random set can be drawn again by choosing it twice. Likewise clicked isn't sent by
    // setChecked, so updating the reflections box from code doesn't toggle the mode.
    connect(m_presetsBox, &QComboBox::activated, this, [this](int index) { ChoosePreset(index); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { Save(); });
    connect(m_organize, &QAbstractButton::clicked, this, [this] { Organize(); });
    connect(m_reflectionsOff, &QAbstractButton::clicked, this,
            [this](bool checked) { ToggleReflectionsOff(checked); });
    for (int i = 0; i < 5; ++i)
        connect(m_pickers[std::size_t(i)], &CCoolColorButton::colorPicked, this,
                [this, i](ColorRef color) { PickerConfirmed(kColorSetIndices[i], color); });
}

void CCoolColorDialog::layOut() {
    const QPoint group(10, 10);
    const int groupWidth = 200, inner = groupWidth - 16, height = 20;
    int x = group.x() + 8;
    int y = group.y() + 24;
    m_presetsBox->setGeometry(x, y, inner, height);
    y += 28;
    // With inner at 184 each half is 90, which leaves a gap of 4 between the two buttons.
    int half = inner / 2 - 2;
    m_save->setGeometry(x, y, half, height);
    m_organize->setGeometry(x + inner - half, y, half, height);
    y += 8;
    for (QWidget* control : {static_cast<QWidget*>(m_pickers[0]), static_cast<QWidget*>(m_pickers[1]),
                             static_cast<QWidget*>(m_pickers[2]), static_cast<QWidget*>(m_pickers[3]),
                             static_cast<QWidget*>(m_pickers[4]), static_cast<QWidget*>(m_reflectionsOff)}) {
        y += 28;
        control->setGeometry(x, y, inner, height);
    }
    // By now y is the top of the last control, 238, so the group is 238 + 20 + 2 - 10 = 250 high.
    m_leftGroup->setGeometry(group.x(), group.y(), groupWidth, y + height + 2 - group.y());

    const int rightX = group.x() + groupWidth + 8, rightWidth = 150, rightInner = rightWidth - 16;
    int ry = group.y() + 24;
    for (QWidget* control : {static_cast<QWidget*>(m_demoButton), static_cast<QWidget*>(m_demoCheckbox),
                             static_cast<QWidget*>(m_demoStatic)}) {
        control->setGeometry(rightX + 8, ry, rightInner, height);
        ry += 28;
    }
    m_demoSlider->setGeometry(rightX + 8, ry, rightInner, 30);
    // The slider's top is 118, which puts Cancel at 222 and OK at 250. The right group ends at
    // 214, 8 above Cancel, so both buttons stand below its frame.
    int cancelY = ry + 104;
    cancelButton()->setGeometry(rightX + 8, cancelY, rightInner, height);
    okButton()->setGeometry(rightX + 8, cancelY + 28, rightInner, height);
    m_rightGroup->setGeometry(rightX, group.y(), rightWidth, cancelY - 8 - group.y());
    fitToControls(8);
}

void CCoolColorDialog::OnInitDialog() {
    CCoolTemplateDialog::OnInitDialog();
    setWindowTitle("Color Settings");
    fillPresets();
    // Sorting moves the rows, so the default set is found by its stored number, not by position.
    selectWithoutApplying(m_presetsBox->findData(kDefaultRow));
    scheme().SetRenderMode(m_current.renderMode);
    ApplyColorsToChildren();
    showCurrentSet();
    m_presetsBox->setFocus();
}

void CCoolColorDialog::fillPresets() {
    QSignalBlocker quiet(m_presetsBox);
    m_presetsBox->clear();
    std::vector<std::pair<QString, int>> items;
    for (int row = 0; row < kPresetCount; ++row)
        items.push_back({m_presets[std::size_t(row)].name, row});
    // Saved sets are numbered after the built-in ones: with ten of those, the third saved set
    // carries 12. The loop ends at the first index for which the store has no name.
    for (int i = 0;; ++i) {
        auto name = m_store.name(kUserSets, i);
        if (!name)
            break;
        items.push_back({QString::fromStdString(*name), kPresetCount + i});
    }
    // A sorted list, as the system's sorted combo box keeps it.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, data] : items)
        m_presetsBox->addItem(name, data);
}

void CCoolColorDialog::selectWithoutApplying(int comboIndex) {
    QSignalBlocker quiet(m_presetsBox);
    m_presetsBox->setCurrentIndex(comboIndex);
}

// Takes a position in the sorted list and works from the number stored there. An index out of
// range, such as -1 for no selection, is ignored.
void CCoolColorDialog::ChoosePreset(int comboIndex) {
    if (comboIndex < 0 || comboIndex >= m_presetsBox->count())
        return;
    int row = m_presetsBox->itemData(comboIndex).toInt();
    // Here the colours flow the other way, from the scheme into m_current, so apply isn't used.
    // The record's render mode stays as it was.
    if (row == kWindowsRow) {
        scheme().TakeSystemColors();
        for (int index : kColorSetIndices)
            fieldOf(m_current, index) = scheme().GetColor(index);
        showTheWork();
        showCurrentSet();
        return;
    }
    // A new random set replaces the old one in m_presets on every choice, then is applied like any
    // other built-in set.
    if (row == kRandomRow)
        m_presets[kRandomRow].set = randomColorSet();
    if (row < kPresetCount) {
        apply(m_presets[std::size_t(row)].set);
        return;
    }
    // Saved sets are read by their name, not their number. If the read yields nothing, the current
    // colours stay.
    if (auto stored = m_store.read(kUserSets, m_presetsBox->itemText(comboIndex).toStdString()))
        apply(*stored);
}

void CCoolColorDialog::apply(const ColorSet& set) {
    m_current = set;
    for (auto [index, value] : colorsOf(set))
        scheme().SetColor(index, value);
    // Clears the tab bit and forces automatic shades, so a stored mode of 5 becomes 9. Only the
    // copy in m_current changes; the preset keeps its own mode.
    m_current.renderMode = (m_current.renderMode & ~kEmbossedTabs) | kAutomaticShades;
    scheme().SetRenderMode(m_current.renderMode);
    showTheWork();
    showCurrentSet();
}

// Passes the current set on while the captions show progress: three dots are added per colour and
// three more at the end, 18 in all. Both captions are read first because they are overwritten here
// and put back last. The main window may be null or this dialog itself, so it is checked before
// each use.
void CCoolColorDialog::showTheWork() {
    QWidget* main = coolMainWindow();
    QString mainCaption = main ? main->windowTitle() : QString();
    QString ownCaption = windowTitle();
    QString working = "Working ";
    auto caption = [&](const QString& text) {
        if (main && main != this)
            main->setWindowTitle(text);
        setWindowTitle(text);
    };
    caption(working);
    for (auto [index, value] : colorsOf(m_current)) {
        working += "...";
        caption(working);
        ColorRef shown = 0;
        // A colour already reported with this value is skipped, but its dots still appear.
        if (CoolGetColor(index, &shown) && shown == value)
            continue;
        // Painting of the dialog is held back during the change and resumes once the colour is
        // set.
        setUpdatesEnabled(false);
        CoolSetColor(index, value);
        setUpdatesEnabled(true);
    }
    working += "...";
    caption(working);
    // Outside the loop, so the mode is sent even when every colour was skipped.
    CoolSetRenderMode(scheme().GetRenderMode());
    if (main && main != this)
        main->setWindowTitle(mainCaption);
    setWindowTitle(ownCaption);
}

// Neither SetColor nor SetCheck emits a signal this dialog handles, so refreshing the controls
// can't start another change. The box says "off", so it is checked when the reflections bit is
// clear.
void CCoolColorDialog::showCurrentSet() {
    for (auto [index, value] : colorsOf(m_current))
        picker(index)->SetColor(value);
    m_reflectionsOff->SetCheck((m_current.renderMode & kReflections) ? 0 : 1);
}

// The record and the scheme are updated before the pickers and windows are refreshed from them.
// The preset list keeps its selection, though the colours may no longer match it.
void CCoolColorDialog::PickerConfirmed(int colorIndex, ColorRef color) {
    fieldOf(m_current, colorIndex) = color;
    scheme().SetColor(colorIndex, color);
    showCurrentSet();
    showTheWork();
}

void CCoolColorDialog::ToggleReflectionsOff(bool checked) {
    // Starts from the scheme's mode, not the record's, and changes only the tab and reflections
    // bits: 9 becomes 8 when checked, and 8 becomes 9 when unchecked.
    std::uint32_t mode = scheme().GetRenderMode() & ~kEmbossedTabs;
    mode = checked ? mode & ~kReflections : mode | kReflections;
    m_current.renderMode = mode;
    CoolSetRenderMode(mode);
}

// Stores the current set under a name the user enters. A cancelled dialog, an invalid name, a
// refused overwrite or a failed write each end it with the list unchanged.
void CCoolColorDialog::Save() {
    CCoolNameDialog names(this, "New");
    if (names.exec() != QDialog::Accepted)
        return;
    std::string name = names.name().toStdString();
    if (!CoolColorStore::isValidName(name))
        return;
    if (m_store.read(kUserSets, name)) {
        std::string question =
            "The color set name '" + name + "' is already used!\nDo you want to overwrite it?";
        if (platform::qt::messageBox(this, question, QApplication::applicationName().toStdString(),
                                     platform::mb::kYesNo) != platform::MessageBoxAnswer::Yes)
            return;
    }
    if (!m_store.write(kUserSets, name, m_current))
        return;
    // The list must be refilled before the search, or a new name wouldn't be found. The entry is
    // selected without applying it, since its colours are already current.
    fillPresets();
    selectWithoutApplying(m_presetsBox->findText(QString::fromStdString(name)));
}

void CCoolColorDialog::Organize() {
    CCoolOrganizeDialog organize(this);
    // The result is ignored and the list refilled either way. The current set isn't touched.
    organize.exec();
    fillPresets();
}

} // namespace cool
