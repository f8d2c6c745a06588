#pragma once

// The skinnable list (a list view in list mode). Qt paints the items with transparent ground and
// text in colour 6 straight onto a cached face from colour 3 to colour 4 (flat colour 0 without
// reflections), framed by one pixel of colour 11 while focused, else colour 3.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QListWidget>

namespace cool {

class CCoolListCtrl : public QListWidget, public CCoolSkinnable {
public:
    const char* ClassName() const override { return "CCoolListCtrl"; }
    explicit CCoolListCtrl(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void OnColorsChanged() override;
};

} // namespace cool
