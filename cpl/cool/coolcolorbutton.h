#pragma once

// A colour picker: a skinnable push button holding one colour, shown as a swatch on its face. A
// click opens the system's colour chooser, fully open, at the picker's colour, its custom colours
// the parent's five base colours (asked with the colour messages), white, and eight system colours.
// OK takes the colour, repaints and reports the pick; Cancel ends the click there.
//
// Threads: the GUI thread.

#include "cpl/cool/coolbutton.h"

#include <array>

namespace cool {

class CCoolColorButton : public CCoolButton {
    Q_OBJECT
public:
    const char* ClassName() const override { return "CCoolColorButton"; }
    explicit CCoolColorButton(const QString& text, QWidget* parent = nullptr);

    void SetColor(ColorRef color);
    ColorRef color() const { return m_color; }
    // The chooser's sixteen custom colours, from the parent's colour set and the system's.
    std::array<ColorRef, 16> customColors() const;

signals:
    // The user confirmed a colour in the chooser.
    void colorPicked(ColorRef color);

protected:
    void paintFace(class CCoolDC& dc, const QRect& rect) override;

private:
    void pick();

    ColorRef m_color = 0;
};

} // namespace cool
