#pragma once

// The skinnable tab control. It paints its background once per change (flat colour 0 or a
// gradient from colour 2 to colour 1 at its light point) and its tabs on it each time: button-style
// tabs as raised or sunken buttons with optionally embossed text, normal tabs with the selected
// one filled from colour 3 to colour 4. It decides itself whether the user may change the tab: a
// click beside the tabs or on a disabled tab changes nothing, and in a property sheet the active
// page is asked first and may refuse.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QTabBar>

#include <set>

namespace cool {

class CCoolTabCtrl : public QTabBar, public CCoolSkinnable {
public:
    const char* ClassName() const override { return "CCoolTabCtrl"; }
    explicit CCoolTabCtrl(QWidget* parent = nullptr);

    // The button style (0x100): tabs drawn as buttons, no frame round the control.
    void SetButtonStyle(bool buttons);
    bool buttonStyle() const { return m_buttons; }
    // Tabs in the disabled list cannot be selected by the user and show no text.
    void SetTabDisabled(int index, bool disabled);
    bool isTabDisabled(int index) const { return m_disabled.contains(index); }

    // Whether the user may move to tab `index` (-1: no tab under the mouse). In a property sheet
    // with no active page, the sheet is made to show the tab's page and the answer is no.
    bool AllowTabChange(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void paintTab(class CCoolDC& dc, int index, const QRect& rect, bool selected);

    bool m_buttons = false;
    std::set<int> m_disabled;
};

} // namespace cool
