#pragma once

// KzTabCtrl: a row of tabs above a frame; its children are its panes, of which the selected one
// is shown. A click on a tab or Left/Right while focused selects a pane and tells the parent
// (onPaneDeselected for the old pane, onPaneSelected for the new one, also when it is the same).
//
// Ownership: owns its panes as children. Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzTabPane;

class KzTabCtrl : public KzControl {
public:
    explicit KzTabCtrl(const KzRect& rect);
    // Read from a stream, no pane is selected yet.
    KzTabCtrl(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);

    int32_t typeCode() const override { return KzTypeTabCtrl; }
    bool canFocus() const override { return true; }
    void onRectChanged() override;
    void paint(KzPainter& painter) override;
    bool onKeyDown(int32_t key, bool shift, bool ctrl, bool alt) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;

    // The first pane becomes selected; later ones start hidden.
    void addPane(KzTabPane* pane);
    KzTabPane* createPane(int32_t textId);
    // Shows the pane at index without telling the parent; ignored when there is none.
    void select(int32_t index);
    int32_t paneCount() const { return childCount(); }
    // Null outside 0..paneCount-1 or when that child is not a pane.
    KzTabPane* pane(int32_t index) const;
    int32_t selectedIndex() const { return m_selected; }

private:
    // Hides the current pane, shows the one at index and tells the parent about both.
    void switchTo(int32_t index);
    void setPaneVisible(int32_t index, bool visible);

    int32_t m_selected = -1;
};
