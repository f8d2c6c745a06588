#pragma once

// The skinnable static text, subclassing the system's static (or a group box of the system's
// button). Its background is of a kind chosen per control: 0 a gradient from colour 2 to colour 1
// at the light point, 1 (the default) colour 3 to colour 4 centred on the control, 2 the parent's
// background under it; kinds 0 and 1 have a raised frame. As a group box (a group box window, or
// told so) it draws an etched frame and its title instead. A text taller than the control scrolls
// while the mouse rests over it (a static that hears the mouse: SS_NOTIFY). It passes its colours
// on to controls placed inside it.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

namespace cool {

class CCoolStatic : public fw::CStatic, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolStatic"; }
    enum Kind { kGradient = 0, kFace = 1, kParentBackground = 2 };
    static constexpr std::uintptr_t kHoverTimerId = 778;
    static constexpr std::uintptr_t kScrollTimerId = 777;

    CCoolStatic();

    void SetBackgroundKind(Kind kind);
    Kind backgroundKind() const { return m_kind; }
    // A group box, the title aligned by DT_LEFT, DT_CENTER or DT_RIGHT; `flat` doubles the frame.
    void SetGroupBox(bool groupBox, unsigned titleAlignment = platform::DT_LEFT, bool flat = false);
    bool isGroupBox() const;
    int textOffset() const { return m_offset; }

    void CoolSetRenderMode(std::uint32_t mode) override;
    void CoolSysColors() override;

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    void OnHotChanged() override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;
    void paintBackground(const CCoolDC& dc, const Rect& rect);
    void paintGroupBox(const CCoolDC& dc, const Rect& rect);
    unsigned textFormat() const;
    int textHeight() const;
    void scroll();

    Kind m_kind = kFace;
    int m_groupBox = -1; // -1: as the window's style says
    bool m_flat = false;
    unsigned m_titleAlignment = platform::DT_LEFT;
    bool m_scrolling = false;
    int m_offset = 0;
};

} // namespace cool
