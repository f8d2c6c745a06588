#pragma once

// KzListBox: the toolkit's drop-down list. A one-line box shows the selected item; its arrow
// button opens a KzPopupList below it. Left/Up and Right/Down step through the items while it is
// focused. The parent hears onSelectionChanged when the user changes the selection (select and
// selectByData tell nobody).
//
// Ownership: owns its popup list (a reference held for its whole life; while open the popup is
// also a child of the dialog, and destroying the list box closes it) and its arrow button (a
// child). Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzArrowButton;
class KzPopupList;

class KzListBox : public KzControl {
public:
    // Height of the open list.
    static constexpr int32_t kPopupHeight = 100;

    explicit KzListBox(const KzRect& rect);
    KzListBox(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);
    ~KzListBox() override;

    int32_t typeCode() const override { return KzTypeListBox; }
    bool canFocus() const override { return true; }
    // The arrow button is made by the constructor, never stored.
    bool storesChildren() const override { return false; }
    void writeRecord(KzByteBuffer& buffer) const override;
    void paint(KzPainter& painter) override;
    bool onKeyDown(int32_t key, bool shift, bool ctrl, bool alt) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    void onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) override;
    void onPopupClosed(KzControl* popup) override;

    // Returns the new item's index, -1 when the list is full.
    int32_t addItem(const char* text);
    int32_t itemCount() const;
    void clearItems();
    int32_t selection() const { return m_selection; }
    // -1 clears the selection; other indices outside the items are ignored.
    void select(int32_t index);
    void selectByData(int32_t value);
    // Empty text and data 0 outside the items.
    const char* itemText(int32_t index) const;
    int32_t itemData(int32_t index) const;
    void setItemData(int32_t index, int32_t value);

    KzPopupList* popupList() const { return m_popup; }
    KzArrowButton* arrowButton() const;
    void openList();

private:
    void createParts();

    int32_t m_selection = -1;
    KzPopupList* m_popup = nullptr;
    int32_t m_arrowId = 0;
};
