#pragma once

// KzPopupList: the open part of a drop-down list: rows of items below the box, a check mark at the
// selected one, the row under the mouse highlighted, and a vertical scroll bar when the items do
// not fit. Only the left button picks rows: releasing it on the row it was pressed on selects that
// item, and the release of a press in the list closes it. A row is hit where it is painted.
//
// Ownership: holds the items (KzListItem) in its list, and its scroll bar as a child. The list box
// that opens it owns it. Threading: the dialog's thread only.

#include "kztools/inc/kzlist.h"
#include "kztools/inc/kzpopup.h"
#include "kztools/inc/kzstring.h"

class KzScrollBar;

class KzListItem : public KzObject {
public:
    explicit KzListItem(const char* itemText) : text(itemText) {}

    KzString text;
    uint8_t selected = 0;
    int32_t data = 0;
};

class KzPopupList : public KzPopup {
public:
    static constexpr int32_t kScrollBarWidth = 16;

    KzPopupList() = default;

    int32_t typeCode() const override { return KzTypePopupList; }
    void paint(KzPainter& painter) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseMove(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseUp(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onKeyDown(int32_t key, bool shift, bool ctrl, bool alt) override;
    void onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) override;
    void onOpened() override;

    KzList& items() { return m_items; }
    int32_t itemCount() const { return m_items.count(); }
    // Null outside 0..itemCount-1.
    KzListItem* item(int32_t index) const;
    int32_t highlightedRow() const { return m_highlighted; }
    int32_t firstVisibleRow() const { return m_first; }
    int32_t rowHeight() const { return m_rowHeight; }
    KzScrollBar* scrollBar() const { return m_scrollBar; }

private:
    // The item painted under the point, -1 for none (the bevel, the scroll bar, the space below).
    int32_t rowAt(int32_t x, int32_t y) const;
    void dropScrollBar();
    // Sizes the list to its items and adds or drops the scroll bar; returns the number of rows.
    int32_t fitRows(const KzRect& inner);
    void scrollIntoView(int32_t rows);

    int32_t m_first = 0;
    uint8_t m_pressed = 0;
    int32_t m_rowHeight = 1;
    int32_t m_highlighted = -1;
    uint8_t m_scrollIntoView = 0;
    KzList m_items;
    KzScrollBar* m_scrollBar = nullptr;
};
