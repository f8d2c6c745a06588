#pragma once

// KzTabPane: one page of a KzTabCtrl; its children are the page's controls. The tab control
// places it below the tabs and notes, while painting, where its tab caption is drawn.
// Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzTabCtrl;

class KzTabPane : public KzControl {
public:
    // Takes the tab control's rect and adds itself to it (tabs may be null: a loose pane).
    KzTabPane(int32_t textId, KzTabCtrl* tabs);
    KzTabPane(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
        : KzControl(record, store, ownerWindow) {}

    int32_t typeCode() const override { return KzTypeTabPane; }

    const KzRect& tabRect() const { return m_tabRect; }
    void setTabRect(const KzRect& rect) { m_tabRect = rect; }

private:
    KzRect m_tabRect;
};
