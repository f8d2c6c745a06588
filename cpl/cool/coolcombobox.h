#pragma once

// The skinnable drop-down list, subclassing the system's combo box, which keeps the items, the
// selection, the open list and the keys. Its background is of a kind as for the static (0 a
// gradient from colour 2 to colour 1 at the light point, otherwise colour 3 to colour 4 centred);
// the inner field runs from colour 3 to colour 4, or colour 4 to colour 6 while the left button is
// held on it, in a sunken frame that turns colour 6 / colour 4 while focused. The text is colour
// 8, colour 7 while hot, colour 9 disabled. The open list shows colour 8 on colour 0 (kind 0) or
// colour 6 on colour 3.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

namespace cool {

class CCoolComboBox : public fw::CComboBox, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolComboBox"; }
    static constexpr std::uintptr_t kHoverTimerId = 666;

    CCoolComboBox();
    ~CCoolComboBox() override;

    // 0: gradient at the light point; anything else: the face centred on the control.
    void SetBackgroundKind(int kind);

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool OnChildNotify(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                       platform::LResult* result) override;
    void OnColorsChanged() override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;

    int m_kind = 1;
    bool m_pressed = false;
    platform::GdiHandle m_listBrush = nullptr;
};

} // namespace cool
