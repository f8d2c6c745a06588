#pragma once

// The skinnable edit, subclassing the system's edit, which keeps the text, the caret, the
// selection and the keys. The system paints it into a bitmap on the key colour, in colour 6
// (colour 4 for read-only text), which is copied without the key over a cached face from colour 3
// to colour 4 centred (flat colour 0 without reflections), framed by one pixel of colour 4 while
// focused.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

namespace cool {

class CCoolEdit : public fw::CEdit, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolEdit"; }
    static constexpr std::uintptr_t kHoverTimerId = 656;

    CCoolEdit();
    ~CCoolEdit() override;

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool OnChildNotify(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                       platform::LResult* result) override;

private:
    void paint(const CCoolDC& dc, const Rect& client) override;

    platform::GdiHandle m_keyBrush;
};

} // namespace cool
