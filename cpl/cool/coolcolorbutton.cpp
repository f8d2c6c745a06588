/*
 * A push button that shows a colour and lets the user change it by clicking. The click is caught
 * on its way to the parent and opens the chooser; the parent hears of it only after OK, when the
 * new colour is already stored.
 */
#include "cpl/cool/coolcolorbutton.h"

#include "cpl/cool/coolmessages.h"

#include "framework/commondialogs.h"

#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/window/input.h"

namespace cool {

using namespace platform;

// Only the low 24 bits are kept, so 0xFF336699 becomes 0x336699. The parent is not told.
void CCoolColorButton::SetColor(ColorRef color) {
    m_color = color & 0xFFFFFF;
    Invalidate(false);
}

std::array<ColorRef, 16> CCoolColorButton::customColors() const {
    std::array<ColorRef, 16> colors{};
    for (int i = 0; i < 5; ++i) {
        // White stands if the parent does not answer. The send is synchronous, so the pointer to
        // this local stays valid throughout.
        ColorRef value = 0xFFFFFF;
        sendMessage(GetParent(), WM_COOL_GETCOLOR, static_cast<WParam>(kColorSetIndices[i]),
                    reinterpret_cast<LParam>(&value));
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

bool CCoolColorButton::pick() {
    fw::CColorDialog chooser(m_color, CC_FULLOPEN, FromHandle(GetParent()));
    chooser.SetCustomColors(customColors());
    // Cancel leaves the stored colour as it was.
    if (chooser.DoModal() != IDOK)
        return false;
    SetColor(chooser.GetColor());
    return true;
}

bool CCoolColorButton::OnChildNotify(std::uint32_t message, WParam wParam, LParam, LResult* result) {
    // The click, on its way to the parent: the chooser first; Cancel ends the click here.
    if (message != WM_COMMAND || hiWord(wParam) != BN_CLICKED)
        return false;
    *result = 0;
    // True ends the message here, hence the negation.
    return !pick();
}

void CCoolColorButton::paintFace(const CCoolDC& dc, const Rect& rect) {
    bool down = isDown();
    paintPushFace(dc, rect, down);
    const CCoolColorScheme& s = scheme();
    // The swatch follows the button's height: 24 pixels give a side of 16 and a swatch of 24 by
    // 16. It moves by one pixel with the text while pressed.
    int side = rect.height() - 8;
    int shift = down ? 1 : 0;
    Rect swatch = rectOf(rect.left + 5 + shift, rect.top + 4 + shift, side * 3 / 2, side);
    if (s.reflections())
        dc.GradientRect(swatch, ScaleColor(m_color, 0.75f), ScaleColor(m_color, 1.5f), centreOf(swatch),
                        false);
    else
        dc.FillSolidRect(swatch, m_color);
    dc.Draw3dRect(swatch, s.GetColor(kBackgroundShadow), s.GetColor(kBackgroundHighlight));
    if (getFocus() == m_hWnd)
        dc.Draw3dRect(rect, s.GetColor(down ? kFace : kFaceBright), s.GetColor(down ? kFaceBright : kFace));
    dc.DrawTextIn({swatch.right + 6, rect.top + shift, rect.right - 4, rect.bottom + shift}, GetWindowText(),
                  textColor(), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

} // namespace cool
