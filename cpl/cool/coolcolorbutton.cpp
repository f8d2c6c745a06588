/*
 * Holds one colour, draws it as a swatch on a push face and lets a click replace it through Qt's
 * colour dialog. The click runs pick, which loads the custom colours, waits for the dialog and
 * passes an accepted colour to SetColor before emitting the signal. The swatch is painted from the
 * same stored colour.
 */
#include "cpl/cool/coolcolorbutton.h"

#include "cpl/cool/cooldc.h"
#include "platform/gdi/syscolor.h"

#include <QColorDialog>

namespace cool {

CCoolColorButton::CCoolColorButton(const QString& text, QWidget* parent)
    : CCoolButton(text, bs::kPushButton, parent) {
    connect(this, &QAbstractButton::clicked, this, [this] { pick(); });
}

// Drops the top byte and emits nothing, so code that sets the colour causes no colorPicked.
void CCoolColorButton::SetColor(ColorRef color) {
    m_color = color & 0xFFFFFF;
    update();
}

std::array<ColorRef, 16> CCoolColorButton::customColors() const {
    using namespace platform;
    std::array<ColorRef, 16> colors{};
    CCoolSkinnable* owner = skinnable(parentWidget());
    for (int i = 0; i < 5; ++i) {
        // White stands in when the parent isn't skinnable.
        ColorRef value = 0xFFFFFF;
        if (owner)
            owner->CoolGetColor(kColorSetIndices[i], &value);
        colors[std::size_t(i)] = value;
    }
    colors[5] = colors[6] = colors[7] = 0xFFFFFF;
    const int system[8] = {COLOR_DESKTOP, COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION,
                           COLOR_INFOBK,  COLOR_BTNHIGHLIGHT,  COLOR_3DLIGHT,
                           COLOR_BTNFACE, COLOR_BTNSHADOW};
    for (int i = 0; i < 8; ++i)
        colors[std::size_t(8 + i)] = getSysColor(system[i]);
    return colors;
}

void CCoolColorButton::pick() {
    // Qt keeps custom colours for the whole application, so they are loaded again before each
    // dialog.
    auto custom = customColors();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(custom[std::size_t(i)]));
    QColorDialog chooser(toQColor(m_color), window());
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    chooser.setWindowTitle(text());
    if (chooser.exec() != QDialog::Accepted)
        return;
    SetColor(fromQColor(chooser.selectedColor()));
    emit colorPicked(m_color);
}

void CCoolColorButton::paintFace(CCoolDC& dc, const QRect& rect) {
    bool down = isDown();
    paintPushFace(dc, rect, down);
    const CCoolColorScheme& s = scheme();
    // At height 20 the side is 12 and the swatch is 18 wide from x = 5, so its right() is 22 and
    // the text starts at 28. Swatch and text both shift by one when down.
    int side = rect.height() - 8;
    QRect swatch(rect.left() + 5 + (down ? 1 : 0), rect.top() + 4 + (down ? 1 : 0), side * 3 / 2, side);
    if (s.reflections())
        dc.GradientRect(swatch, ScaleColor(m_color, 0.75f), ScaleColor(m_color, 1.5f), swatch.center(),
                        false);
    else
        dc.FillSolidRect(swatch, m_color);
    dc.Draw3dRect(swatch, s.GetColor(kBackgroundShadow), s.GetColor(kBackgroundHighlight));
    if (hasFocus())
        dc.Draw3dRect(rect, s.GetColor(down ? kFace : kFaceBright), s.GetColor(down ? kFaceBright : kFace));
    ColorRef text = !isEnabled() ? s.GetColor(kTextDim)
                    : isHot()    ? s.GetColor(kTextBright)
                                 : s.GetColor(kText);
    dc.DrawText(rect.adjusted(swatch.right() + 6, down ? 1 : 0, -4, down ? 1 : 0), this->text(), text,
                Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace cool
