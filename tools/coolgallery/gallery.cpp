/*
 * Builds a property sheet with three pages of controls and turns what the user does to them into
 * lines of text. The constructor fills the pages and connects the controls' signals to lambdas
 * that print through the shared m_out, which must stay open as long as the sheet lives. The
 * sheet's own tabs and buttons are connected later, in OnInitDialog, and hint messages arrive
 * through event(). Colours accepted in the settings dialog go to the sheet's scheme and from there
 * to the children. Listing walks the same widget tree and prints ids and rects without changing
 * anything.
 */
#include "tools/coolgallery/gallery.h"

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coolhint.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coollistctrl.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/cool/coolstatusbar.h"
#include "cpl/cool/cooltabctrl.h"

#include <QMetaObject>

using namespace cool;

namespace {

// The rects below are laid out by hand for this size: on each page they end by x 372 and y 222,
// which leaves a margin of 8.
constexpr QSize kPageSize{380, 230};

// Returns the pointer it was given, with its own type, so that a control can be created, numbered
// and placed in one expression. The rect is relative to the control's parent, and the id is what
// the printed lines and the listing show.
template <typename T> T* placed(T* control, int id, QRect rect) {
    setControlId(control, id);
    control->setGeometry(rect);
    return control;
}

} // namespace

// The sheet prints to `out` but does not close it.
GallerySheet::GallerySheet(std::FILE* out) : CCoolPropertySheet("Cool gallery"), m_out(out) {
    addButtonsPage();
    addLevelsPage();
    addTextsPage();
    setCoolMainWindow(this);
}

void GallerySheet::addButtonsPage() {
    // Created without a parent. AddPage at the end hands it to the sheet, which owns it from then
    // on.
    auto* page = new CCoolPropertyPage("Buttons");
    page->resize(kPageSize);
    placed(new CCoolButton("Push buttons", bs::kGroupBox, page), 100, {8, 4, 176, 108});
    auto* push = placed(new CCoolButton("Push", bs::kPushButton, page), 101, {16, 24, 76, 24});
    auto* def = placed(new CCoolButton("Default", bs::kDefPushButton, page), 102, {100, 24, 76, 24});
    auto* notify =
        placed(new CCoolButton("Notify", bs::kPushButton | bs::kNotify, page), 103, {16, 54, 76, 24});
    auto* flat = placed(new CCoolButton("Flat", bs::kPushButton | bs::kFlat, page), 104, {100, 54, 76, 24});
    auto* like =
        placed(new CCoolButton("Push-like", bs::kAutoCheckBox | bs::kPushLike, page), 105, {16, 82, 160, 24});
    placed(new CCoolButton("Marks", bs::kGroupBox | bs::kCenter, page), 110, {192, 4, 180, 108});
    auto* check = placed(new CCoolButton("Check box", bs::kAutoCheckBox, page), 111, {202, 24, 160, 20});
    auto* radio1 = placed(new CCoolButton("Radio one", bs::kAutoRadioButton, page), 112, {202, 48, 160, 20});
    auto* radio2 = placed(new CCoolButton("Radio two", bs::kAutoRadioButton, page), 113, {202, 72, 160, 20});
    radio1->SetCheck(1);
    auto* colors =
        placed(new CCoolButton("Color Settings", bs::kPushButton, page), kColorSettingsId, {8, 196, 120, 26});
    // The lambda copies the pointer b, because the loop variable changes with each round. The
    // Color Settings button is left out, as it opens the dialog through its own connection, which
    // prints its own lines.
    for (CCoolButton* b : {push, def, notify, flat, like, check, radio1, radio2})
        connect(b, &QAbstractButton::clicked, this, [this, b] { report(b); });
    // This button has a second connection besides the one from the loop, so a command it sends is
    // printed apart from its clicked line.
    connect(notify, &CCoolButton::command, this,
            [this](int id, int code) { std::fprintf(m_out, "command id=%d code=0x%X\n", id, code); });
    connect(colors, &QAbstractButton::clicked, this, [this] { openColorSettings(); });
    auto* tabs = placed(new CCoolTabCtrl(page), 120, {8, 120, 364, 64});
    tabs->SetButtonStyle(true);
    for (const char* name : {"One", "Two", "Three"})
        tabs->addTab(name);
    // Connected after the tabs are added: QTabBar makes the first tab current and signals it,
    // which would print a line without any action of the user.
    connect(tabs, &QTabBar::currentChanged, this,
            [this](int index) { std::fprintf(m_out, "tab id=120 index=%d\n", index); });
    AddPage(page);
}

void GallerySheet::addLevelsPage() {
    auto* page = new CCoolPropertyPage("Levels");
    page->resize(kPageSize);
    // Makes a pair of sliders with ids 200 and 201 at x 8 and 52. The left one has its ticks on
    // the right and the right one on the left, so that the scales face each other.
    for (int c = 0; c < 2; ++c) {
        auto* level = placed(new CCoolSliderCtrl(Qt::Vertical, page), 200 + c, {8 + 44 * c, 8, 40, 150});
        level->setRange(0, 63);
        level->setTickInterval(5);
        level->setTickPosition(c == 0 ? QSlider::TicksRight : QSlider::TicksLeft);
        level->SetDefaultPosition(32);
        // The pair starts at 12 and 32, so the second stands at its default position and the first
        // does not.
        level->setValue(12 + 20 * c);
        // c is captured by value, since it is gone by the time the user scrolls.
        connect(level, &CCoolSliderCtrl::scrolled, this, [this, c](int position) {
            std::fprintf(m_out, "scroll id=%d position=%d\n", 200 + c, position);
        });
    }
    auto* meter = placed(new CCoolSliderCtrl(Qt::Horizontal, page), 202, {100, 8, 272, 36});
    meter->setRange(0, 100);
    meter->setTickInterval(10);
    meter->setTickPosition(QSlider::TicksBelow);
    meter->SetSelectionRange(true);
    meter->SetSelection(0, 70);
    meter->setValue(70);
    connect(meter, &CCoolSliderCtrl::scrolled, this,
            [this](int position) { std::fprintf(m_out, "scroll id=202 position=%d\n", position); });
    auto* across = placed(new CCoolProgressCtrl(page), 203, {100, 54, 272, 16});
    across->setRange(0, 100);
    across->setValue(40);
    auto* upright = placed(new CCoolProgressCtrl(page), 204, {100, 78, 16, 80});
    upright->setOrientation(Qt::Vertical);
    upright->setRange(0, 10);
    upright->setValue(7);
    auto* list = placed(new CCoolListCtrl(page), 205, {124, 78, 248, 80});
    for (const char* name : {"Output 1/2", "Output 3/4", "Output 5/6", "Input", "Monitor", "Phono"})
        list->addItem(name);
    // The signal follows the current row, so moving through the list with the keys prints a line
    // as a click does.
    connect(list, &QListWidget::currentRowChanged, this,
            [this](int row) { std::fprintf(m_out, "list id=205 row=%d\n", row); });
    auto* status = placed(new CCoolStatusBarCtrl(page), 206, {8, 200, 364, 22});
    status->SetParts({180, 280, -1});
    status->SetText(0, "ARCUS 12 - No device");
    status->SetText(1, "Mode 5", CCoolStatusBarCtrl::kRaised);
    status->SetText(2, "44.1 kHz", CCoolStatusBarCtrl::kNoBorders);
    AddPage(page);
}

void GallerySheet::addTextsPage() {
    auto* page = new CCoolPropertyPage("Texts");
    page->resize(kPageSize);
    const char* kinds[3] = {"Gradient static", "Face static", "Transparent static"};
    // k picks the id, the row and the background kind together: k = 1 gives id 301 at y 38 with
    // Kind(1). The names in kinds must therefore stay in the order of the enum's values.
    for (int k = 0; k < 3; ++k) {
        auto* text = placed(new CCoolStatic(kinds[k], page), 300 + k, {8, 8 + 30 * k, 170, 24});
        text->SetBackgroundKind(CCoolStatic::Kind(k));
        text->setAlignment(Qt::AlignCenter);
    }
    auto* box = placed(new CCoolStatic("Group static", page), 303, {190, 4, 182, 84});
    box->SetGroupBox(true, Qt::AlignHCenter);
    // The parent is the group box, not the page, so the rect counts from the box's corner: (12,
    // 24) in a box at (190, 4) is (202, 28) on the page. The listing shows it one level deeper.
    auto* inside = placed(new CCoolStatic("-12 dB", box), 304, {12, 24, 158, 22});
    inside->setAlignment(Qt::AlignCenter);
    auto* edit = placed(new CCoolEdit("Edit me", page), 305, {8, 104, 170, 22});
    // textEdited comes only from the user's typing; text set by the program does not print.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        std::fprintf(m_out, "edit id=305 text=\"%s\"\n", qPrintable(text));
    });
    auto* combo = placed(new CCoolComboBox(page), 306, {190, 104, 182, 22});
    for (const char* name : {"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz"})
        combo->addItem(name);
    // activated comes when the user picks an entry, even the one already selected, which
    // currentIndexChanged would not report.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        std::fprintf(m_out, "combo id=306 index=%d text=\"%s\"\n", index, qPrintable(combo->itemText(index)));
    });
    // Here for its disabled look. It has no connection, since a disabled button cannot be clicked.
    auto* disabled = placed(new CCoolButton("Disabled", bs::kPushButton, page), 307, {8, 140, 170, 24});
    disabled->setEnabled(false);
    auto* scroller =
        placed(new CCoolStatic("A long text scrolls while the mouse rests over it: line one, line two, "
                               "line three, line four, line five.",
                               page),
               308, {190, 140, 182, 40});
    scroller->setWordWrap(true);
    AddPage(page);
}

// The base class goes first, because the tab control and the buttons are looked up in the dialog
// it sets up.
void GallerySheet::OnInitDialog() {
    CCoolPropertySheet::OnInitDialog();
    connect(coolTabControl(), &QTabBar::currentChanged, this,
            [this](int index) { std::fprintf(m_out, "page index=%d\n", index); });
    for (int id : {1, 2, kApplyId})
        if (auto* button = qobject_cast<QAbstractButton*>(controlById(this, id)))
            connect(button, &QAbstractButton::clicked, this,
                    [this, id] { std::fprintf(m_out, "button id=%d\n", id); });
}

// A control that is not a CCoolButton prints checked=0.
void GallerySheet::report(QWidget* control) {
    auto* button = dynamic_cast<CCoolButton*>(control);
    std::fprintf(m_out, "clicked id=%d checked=%d\n", controlId(control), button ? button->GetCheck() : 0);
}

bool GallerySheet::event(QEvent* event) {
    // The type test makes the static_cast below valid. The event is consumed here; others go on to
    // the base class.
    if (event->type() == CoolMessageStringEvent::eventType()) {
        auto* hint = static_cast<CoolMessageStringEvent*>(event);
        std::fprintf(m_out, "hint id=%d text=\"%s\"\n", hint->id(), qPrintable(hint->hint()));
        return true;
    }
    return CCoolPropertySheet::event(event);
}

// The scheme is changed before the children are updated, because they are given the sheet's
// colours. The sheet itself is repainted last.
void GallerySheet::applyColorSet(const ColorSet& set) {
    scheme().SetColorSet(set);
    ApplyColorsToChildren();
    update();
}

void GallerySheet::openColorSettings() {
    CCoolColorDialog dialog(this);
    // Blocks until the dialog closes. The result is printed for a cancel too, which then leaves
    // the colours as they were.
    int result = dialog.exec();
    std::fprintf(m_out, "color dialog result=%d\n", result);
    if (result != QDialog::Accepted)
        return;
    ColorSet set{};
    dialog.GetColorSet(&set);
    // Added before the print, so the mode printed is the one applied and may differ from what the
    // dialog returned.
    set.renderMode |= kAutomaticShades;
    std::fprintf(m_out, "colors 0x%06X 0x%06X 0x%06X 0x%06X 0x%06X mode %u\n", set.background, set.text,
                 set.face, set.peakHigh, set.peakLow, set.renderMode);
    applyColorSet(set);
}

void GallerySheet::listControls(std::FILE* out) {
    // Direct children only, since listTree descends by itself; a recursive search would print
    // nested controls more than once.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        listTree(out, child, 0);
}

void GallerySheet::listTree(std::FILE* out, QWidget* widget, int depth) {
    // Only the control set's own widgets: Qt's inner parts (scroll arrows, popups) are not controls.
    CCoolSkinnable* control = skinnable(widget);
    // Ends the whole branch: the children of such a widget are not visited either.
    if (!control)
        return;
    const QRect r(widget->mapTo(this, QPoint(0, 0)), widget->size());
    // The width argument pads an empty string, so depth 2 indents by 4 spaces.
    std::fprintf(out, "%*s%d %s %d %d %d %d\n", depth * 2, "", controlId(widget), control->ClassName(), r.x(),
                 r.y(), r.width(), r.height());
    if (auto* tabs = qobject_cast<QTabBar*>(widget))
        for (int i = 0; i < tabs->count(); ++i) {
            // tabRect counts from the tab bar's corner and is moved to the sheet's coordinates: a
            // tab at x 60 in a bar at x 20 prints 80.
            QRect t = tabs->tabRect(i).translated(r.topLeft());
            std::fprintf(out, "%*stab %d \"%s\" %d %d %d %d\n", depth * 2 + 2, "", i,
                         qPrintable(tabs->tabText(i)), t.x(), t.y(), t.width(), t.height());
        }
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        listTree(out, child, depth + 1);
}
