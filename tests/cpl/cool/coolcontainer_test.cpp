// Containers: the light point each child gets, colours passed on to every skinnable child, and
// with reflections off every background, face and thumb flat.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcontainer.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/coolmessages.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "tests/cpl/cool/coolfixture.h"

#include "platform/controls/button.h"
#include "platform/controls/static.h"
#include "platform/controls/trackbar.h"

#include <gtest/gtest.h>

using namespace cool;
using namespace platform;
using cool_test::shot;
using cool_test::uniform;

namespace {

TEST(ChildLightPoint, MovesTheChildsCentreTowardsTheContainersLight) {
    const struct {
        Rect child;
        Point light;
        Point expected;
    } cases[] = {
        {rectOf(90, 40, 20, 20), {100, 50}, {10, 10}}, // at the centre, light at the centre: its own centre
        {rectOf(0, 0, 200, 100), {100, 50}, {100, 50}},
        {rectOf(0, 0, 20, 10), {0, 0}, {9, 5}}, // cx − (cx − Px) × w ÷ W − left = 10 − 10 × 20 ÷ 200
        {rectOf(150, 80, 40, 20), {20, 10}, {-10, -6}}, // towards a light far up left, outside the child
    };
    for (const auto& c : cases)
        EXPECT_EQ(childLightPoint(c.child, 200, 100, c.light), c.expected)
            << c.child.left << "," << c.child.top;
    EXPECT_EQ(childLightPoint(rectOf(10, 10, 20, 20), 0, 0, {0, 0}), (Point{10, 10}));
}

class Container : public ::testing::Test {
protected:
    Container() {
        cool_test::makeHost(m_dialog, 240, 160);
        cool_test::make(m_button, "Button", "Button", BS_PUSHBUTTON, rectOf(20, 20, 80, 30), m_dialog);
        cool_test::make(m_static, "Static", "Text", SS_LEFT, rectOf(120, 20, 100, 30), m_dialog);
        cool_test::make(m_slider, TRACKBAR_CLASS, "", TBS_HORZ, rectOf(20, 80, 200, 40), m_dialog);
        m_slider.SetRange(0, 10);
        m_slider.SetPos(5);
        // Not skinnable: left alone.
        createWindowEx(0, "Button", "plain", WS_CHILD | WS_VISIBLE, 0, 130, 50, 20, m_dialog.GetSafeHwnd(), 0,
                       nullptr);
    }

    CCoolDialog m_dialog;
    CCoolButton m_button;
    CCoolStatic m_static;
    CCoolSliderCtrl m_slider;

    // The container's background bitmap, as its children draw it.
    cool_test::Shot backgroundShot() {
        fw::CBitmapDC dc = fw::CBitmapDC::adopting(m_dialog.background());
        return shot(dc);
    }
};

TEST_F(Container, PassesAllColoursTheLightAndTheRenderModeOn) {
    m_dialog.scheme().SetRenderMode(kReflections); // no shades: every colour as given
    for (int i = 0; i < kColorCount; ++i)
        m_dialog.scheme().SetColor(i, rgb(i, 2 * i, 3 * i));
    m_dialog.scheme().SetLightPoint({60, 35});
    m_dialog.ApplyColorsToChildren();
    for (CCoolSkinnable* child :
         {static_cast<CCoolSkinnable*>(&m_button), static_cast<CCoolSkinnable*>(&m_static),
          static_cast<CCoolSkinnable*>(&m_slider)}) {
        // The child still had automatic shades on while the colours arrived in number order: 3 and
        // 7 were derived again from 4 and 8, which come after them.
        for (int i = 0; i < kColorCount; ++i) {
            ColorRef value = 0xFFFFFFFF;
            ASSERT_TRUE(child->CoolGetColor(i, &value));
            ColorRef expected = i == kFaceShadow   ? ScaleColor(rgb(4, 8, 12), 0.5f)
                                : i == kTextBright ? ScaleColor(rgb(8, 16, 24), 2)
                                                   : rgb(i, 2 * i, 3 * i);
            EXPECT_EQ(value, expected) << child->ClassName() << " colour " << i;
        }
        std::uint32_t mode = 0;
        ASSERT_TRUE(child->CoolGetRenderMode(&mode));
        EXPECT_EQ(mode, kReflections);
    }
    EXPECT_EQ(m_button.scheme().GetLightPoint(),
              childLightPoint(m_button.GetRectInParent(), 240, 160, {60, 35}));
    ColorRef untouched = 7;
    EXPECT_FALSE(m_button.CoolGetColor(12, &untouched));
    EXPECT_EQ(untouched, 7u);
}

TEST_F(Container, WithReflectionsOffEveryBackgroundIsFlat) {
    ColorSet set{0x404020, 0xE0E0E0, 0x806040, 0x0000FF, 0x00FF00, kAutomaticShades};
    m_dialog.scheme().SetColorSet(set);
    m_dialog.ApplyColorsToChildren();
    const CCoolColorScheme& s = m_dialog.scheme();
    Hwnd dialog = m_dialog.GetSafeHwnd();
    EXPECT_TRUE(uniform(shot(dialog), rectOf(0, 0, 240, 18), s.GetColor(kBackground)));
    EXPECT_TRUE(uniform(backgroundShot(), rectOf(0, 0, 240, 160), s.GetColor(kBackground)));
    // Inside the button's frames, away from its text, only colour 0.
    EXPECT_TRUE(uniform(shot(m_button.GetSafeHwnd()), rectOf(3, 3, 8, 24), s.GetColor(kBackground)));
    // The static's face is flat colour 4 inside its frame.
    EXPECT_TRUE(uniform(shot(m_static.GetSafeHwnd()), rectOf(1, 22, 98, 7), s.GetColor(kFace)));
    // The slider's thumb is filled with colour 0 and its background is flat.
    cool_test::Shot slider = shot(m_slider.GetSafeHwnd());
    EXPECT_TRUE(uniform(slider, inset(m_slider.thumbRect(), 3, 3), s.GetColor(kBackground)));
    EXPECT_TRUE(uniform(slider, rectOf(0, 0, 200, 2), s.GetColor(kBackground)));

    // With reflections the same places are gradients.
    m_dialog.SendMessage(WM_COOL_SETRENDERMODE, 0, kReflections | kAutomaticShades);
    EXPECT_FALSE(uniform(backgroundShot(), rectOf(0, 0, 240, 160), s.GetColor(kBackground)));
    EXPECT_FALSE(uniform(shot(m_button.GetSafeHwnd()), rectOf(3, 3, 8, 24), s.GetColor(kBackground)));
}

TEST_F(Container, AChildTakesTheContainersBackgroundUnderIt) {
    m_static.SetBackgroundKind(CCoolStatic::kParentBackground);
    m_static.SetWindowText("");
    EXPECT_EQ(shot(m_static.GetSafeHwnd()), cool_test::crop(backgroundShot(), m_static.GetRectInParent()));
}

} // namespace
