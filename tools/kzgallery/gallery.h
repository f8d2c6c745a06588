#pragma once

// The gallery dialog: one of every control, each notification reaching the dialog printed as one
// line on standard output. As the parent it decides for its check boxes (they toggle) and radio
// buttons (the clicked one is checked, the others of its group box unchecked).

#include "kztools/inc/kzmodaldialog.h"

#include <cstdio>

class GalleryDialog : public KzModalDialog {
public:
    static constexpr int32_t kPictureBitmapId = 73;

    GalleryDialog(KzResourceStore* store, std::FILE* out);

    void onValueChanged(KzControl* sender) override;
    void onSelectionChanged(KzControl* sender) override;
    void onCheckBoxClicked(KzControl* sender) override;
    void onRadioClicked(KzControl* sender) override;
    void onPaneSelected(KzControl* pane) override;
    void onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) override;

    // One line per control, depth first: id, class, rect.
    void listControls(std::FILE* out);

private:
    void build();
    void addButtons();
    void addMarks();
    void addTexts();
    void addTabs();
    void addLists();
    void listTree(std::FILE* out, KzControl* control, int depth);

    std::FILE* m_out;
};
