#pragma once

// A colour picker: a skinnable push button holding one colour, shown as a swatch on its face. A
// click opens the system's colour chooser, fully open, at the picker's colour, its custom colours
// the parent's five base colours (asked with the colour messages), white, and eight system
// colours. OK takes the colour, repaints and lets the click go on to the parent; Cancel ends the
// click there.
//
// Threads: the GUI thread.

#include "cpl/cool/coolbutton.h"

#include <array>

namespace cool {

class CCoolColorButton : public CCoolButton {
public:
    const char* ClassName() const override { return "CCoolColorButton"; }

    void SetColor(ColorRef color);
    ColorRef color() const { return m_color; }
    // The chooser's sixteen custom colours, from the parent's colour set and the system's.
    std::array<ColorRef, 16> customColors() const;

protected:
    bool OnChildNotify(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                       platform::LResult* result) override;
    void paintFace(const CCoolDC& dc, const Rect& rect) override;

private:
    // The chooser; false when it was cancelled.
    bool pick();

    ColorRef m_color = 0;
};

} // namespace cool
