/*
 * Builds a dialog of sample controls at fixed positions and reports what the user does to them.
 * The constructor creates the whole control tree through build(), so it exists before the dialog
 * is run or listed. The dialog keeps no pointers to its controls: handlers work from the sender
 * they are given and write to m_out, which must stay open as long as the dialog is in use.
 * listControls() walks the same tree without running the dialog.
 */
#include "tools/kzgallery/gallery.h"

#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzpicture.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"
#include "kztools/inc/kztabctrl.h"
#include "kztools/inc/kztabpane.h"

namespace {

// Wide enough for a margin of 10 around the controls: Cancel ends at 390 + 80 = 470 and 326 + 24 =
// 350.
constexpr KzRect kWindowRect{100, 100, 480, 360};

// Returns the pointer with its own type, so a call can be nested in addChild() or followed by
// setters of the derived class.
template <typename T> T* captioned(T* control, const char* caption) {
    control->setText(caption);
    return control;
}

} // namespace

GalleryDialog::GalleryDialog(KzResourceStore* store, std::FILE* out)
    : KzModalDialog(store, kNoOwner, 0, kWindowRect), m_out(out) {
    setText("Toolkit gallery");
    build();
}

void GalleryDialog::build() {
    addMarks();
    addLists();
    addTexts();
    addTabs();
    addButtons();
}

void GalleryDialog::addMarks() {
    addChild(captioned(new KzCheckBox(0, KzRect(10, 10, 150, 20)), "Check one"));
    addChild(captioned(new KzCheckBox(0, KzRect(10, 32, 150, 20)), "Check two"));
    // The radio buttons must be children of this box, since onRadioClicked() finds the others
    // through the sender's parent. Their rects use the dialog's coordinates, not the box's: the
    // last starts at 74 + 44 = 118 and ends at 138, inside the box's end at 148.
    auto* group = captioned(new KzGroupBox(0, KzRect(10, 56, 150, 92)), "Radio group");
    addChild(group);
    const char* radios[] = {"Radio one", "Radio two", "Radio three"};
    for (int32_t i = 0; i < 3; ++i)
        group->addChild(captioned(new KzRadioButton(0, KzRect(20, 74 + 22 * i, 130, 20)), radios[i]));
}

void GalleryDialog::addLists() {
    auto* list = new KzListBox(KzRect(10, 156, 150, 20));
    for (int32_t i = 1; i <= 12; ++i) {
        KzString item;
        item.format("Choice %d", i);
        list->addItem(item.c_str());
    }
    list->select(0);
    addChild(list);
    addChild(new KzSlider(KzRect(10, 186, 150, 30), 0, 100, true, 10));
    addChild(new KzSlider(KzRect(10, 222, 30, 96), 0, 10, false, 1));
}

void GalleryDialog::addTexts() {
    const char* vertical[] = {"bottom", "middle", "top"};
    const char* horizontal[] = {"left", "centre", "right"};
    for (int32_t v = 0; v < 3; ++v) {
        for (int32_t h = 0; h < 3; ++h) {
            KzString caption;
            caption.format("%s %s", vertical[v], horizontal[h]);
            // Rows are flipped so that each caption matches its place: v = 0, "bottom", lands at y
            // = 10 + 48 = 58 and v = 2, "top", at y = 10.
            auto* text = captioned(new KzStaticText(0, KzRect(170 + 70 * h, 10 + 24 * (2 - v), 70, 24)),
                                   caption.c_str());
            // The loop indices double as alignment codes, so the order of the caption arrays must
            // stay in step with them.
            text->setVerticalAlignment(v);
            text->setHorizontalAlignment(h);
            text->setWrap(false);
            addChild(text);
        }
    }
    addChild(new KzPicture(kPictureBitmapId, KzRect(390, 10, 80, 72)));
}

// Pane contents are placed in the dialog's coordinates too: (185, 125) lies inside the tab
// control's rect. The three texts and boxes share that corner because each belongs to a different
// pane.
void GalleryDialog::addTabs() {
    auto* tabs = new KzTabCtrl(KzRect(170, 90, 300, 150));
    addChild(tabs);
    KzTabPane* first = tabs->createPane(0);
    first->setText("First");
    first->addChild(
        captioned(new KzStaticText(0, KzRect(185, 125, 260, 40)), "The first pane holds a text."));
    KzTabPane* second = tabs->createPane(0);
    second->setText("Second");
    second->addChild(captioned(new KzCheckBox(0, KzRect(185, 125, 150, 20)), "Check on a pane"));
    KzTabPane* third = tabs->createPane(0);
    third->setText("Third");
    auto* coloured = captioned(new KzStaticText(0, KzRect(185, 125, 260, 40)), "A text in its own colour.");
    coloured->setColour(KzColor(0, 96, 0));
    third->addChild(coloured);
}

// The row starts at y = 326, clear of the tall slider, which ends at 222 + 96 = 318.
void GalleryDialog::addButtons() {
    addChild(captioned(new KzButton(0, KzRect(210, 326, 80, 24), false, false), "Apply"));
    addChild(captioned(new KzButton(0, KzRect(300, 326, 80, 24), true, false), "OK"));
    addChild(captioned(new KzButton(0, KzRect(390, 326, 80, 24), false, true), "Cancel"));
}

void GalleryDialog::onValueChanged(KzControl* sender) {
    // The cast is unchecked, so the sender must be a slider; if another control type comes to
    // raise this, test typeCode() first.
    auto* slider = static_cast<KzSlider*>(sender);
    std::fprintf(m_out, "onValueChanged id=%d value=%d\n", sender->id(), slider->value());
}

void GalleryDialog::onSelectionChanged(KzControl* sender) {
    auto* list = static_cast<KzListBox*>(sender);
    std::fprintf(m_out, "onSelectionChanged id=%d selection=%d text=\"%s\"\n", sender->id(),
                 list->selection(), list->itemText(list->selection()));
}

void GalleryDialog::onCheckBoxClicked(KzControl* sender) {
    auto* check = static_cast<KzCheckBox*>(sender);
    // Toggled before printing, so the line shows the new state: clicking a cleared box prints
    // checked=1.
    check->setChecked(!check->isChecked());
    std::fprintf(m_out, "onCheckBoxClicked id=%d checked=%d\n", sender->id(), check->isChecked() ? 1 : 0);
}

// Clicking "Radio two" clears one and three and checks two in a single pass. The type test skips
// other children, which the cast would misread. Without a parent the loop does nothing, but the
// line is still printed.
void GalleryDialog::onRadioClicked(KzControl* sender) {
    KzControl* group = sender->parent();
    for (int32_t i = 0; group && i < group->childCount(); ++i) {
        KzControl* sibling = group->child(i);
        if (sibling->typeCode() == KzTypeRadioButton)
            static_cast<KzRadioButton*>(sibling)->setChecked(sibling == sender);
    }
    std::fprintf(m_out, "onRadioClicked id=%d\n", sender->id());
}

void GalleryDialog::onPaneSelected(KzControl* pane) {
    // A null pane is printed as id 0 with an empty text.
    std::fprintf(m_out, "onPaneSelected id=%d text=\"%s\"\n", pane ? pane->id() : 0,
                 pane ? pane->text().c_str() : "");
}

void GalleryDialog::onNotify(int32_t code, KzControl* sender, int32_t, int32_t) {
    std::fprintf(m_out, "onNotify id=%d code=%d\n", sender ? sender->id() : 0, code);
}

// Starts at the dialog's children, so the dialog itself gets no line.
void GalleryDialog::listControls(std::FILE* out) {
    for (int32_t i = 0; i < childCount(); ++i)
        listTree(out, child(i), 0);
}

void GalleryDialog::listTree(std::FILE* out, KzControl* control, int depth) {
    const KzRect& r = control->rect();
    // The %*s prints an empty string padded to depth * 2, which is the indentation: a radio button
    // in its group box is at depth 1 and gets two spaces.
    std::fprintf(out, "%*s%d %s %d %d %d %d\n", depth * 2, "", control->id(), control->typeName(), r.x, r.y,
                 r.width, r.height);
    for (int32_t i = 0; i < control->childCount(); ++i)
        listTree(out, control->child(i), depth + 1);
}
