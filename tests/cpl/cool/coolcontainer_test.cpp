// Containers: the light point each child gets, colours passed on to every skinnable child, and
// with reflections off every background, face and thumb flat.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcontainer.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"
#include "tests/cpl/cool/coolfixture.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace cool;
using cool_test::shot;
using cool_test::uniform;

namespace {

TEST(ChildLightPoint, MovesTheChildsCentreTowardsTheContainersLight) {
    const struct {
        QRect child;
        QPoint light;
        QPoint expected;
    } cases[] = {
        {{90, 40, 20, 20}, {100, 50}, {10, 10}}, // at the centre, light at the centre: its own centre
        {{0, 0, 200, 100}, {100, 50}, {100, 50}},
        {{0, 0, 20, 10}, {0, 0}, {9, 5}}, // cx − (cx − Px) × w ÷ W − left = 10 − 10 × 20 ÷ 200
        {{150, 80, 40, 20}, {20, 10}, {-10, -6}}, // towards a light far up left, outside the child
    };
    for (const auto& c : cases)
        EXPECT_EQ(childLightPoint(c.child, QSize(200, 100), c.light), c.expected)
            << c.child.x() << "," << c.child.y();
    EXPECT_EQ(childLightPoint({10, 10, 20, 20}, QSize(0, 0), {0, 0}), QPoint(10, 10));
}

class Container : public ::testing::Test {
protected:
    Container() {
        m_dialog.resize(240, 160);
        m_button = new CCoolButton("Button", bs::kPushButton, &m_dialog);
        m_button->setGeometry(20, 20, 80, 30);
        m_static = new CCoolStatic("Text", &m_dialog);
        m_static->setGeometry(120, 20, 100, 30);
        m_slider = new CCoolSliderCtrl(Qt::Horizontal, &m_dialog);
        m_slider->setGeometry(20, 80, 200, 40);
        m_slider->setRange(0, 10);
        m_slider->setValue(5);
        (new QPushButton("plain", &m_dialog))->setGeometry(0, 130, 50, 20); // not skinnable: left alone
    }

    CCoolDialog m_dialog;
    CCoolButton* m_button;
    CCoolStatic* m_static;
    CCoolSliderCtrl* m_slider;
};

TEST_F(Container, PassesAllColoursTheLightAndTheRenderModeOn) {
    m_dialog.scheme().SetRenderMode(kReflections); // no shades: every colour as given
    for (int i = 0; i < kColorCount; ++i)
        m_dialog.scheme().SetColor(i, rgb(i, 2 * i, 3 * i));
    m_dialog.scheme().SetLightPoint({60, 35});
    m_dialog.ApplyColorsToChildren();
    for (CCoolSkinnable* child :
         {static_cast<CCoolSkinnable*>(m_button), static_cast<CCoolSkinnable*>(m_static),
          static_cast<CCoolSkinnable*>(m_slider)}) {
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
    EXPECT_EQ(m_button->scheme().GetLightPoint(),
              childLightPoint(m_button->geometry(), {240, 160}, {60, 35}));
    ColorRef untouched = 7;
    EXPECT_FALSE(m_button->CoolGetColor(12, &untouched));
    EXPECT_EQ(untouched, 7u);
}

TEST_F(Container, WithReflectionsOffEveryBackgroundIsFlat) {
    ColorSet set{0x404020, 0xE0E0E0, 0x806040, 0x0000FF, 0x00FF00, kAutomaticShades};
    m_dialog.scheme().SetColorSet(set);
    m_dialog.ApplyColorsToChildren();
    m_dialog.show();
    const CCoolColorScheme& s = m_dialog.scheme();
    QImage dialog = shot(&m_dialog);
    EXPECT_TRUE(uniform(dialog, QRect(0, 0, 240, 18), s.GetColor(kBackground)));
    EXPECT_TRUE(uniform(m_dialog.background(), m_dialog.background().rect(), s.GetColor(kBackground)));
    // Inside the button's frames, away from its text, only colour 0.
    EXPECT_TRUE(uniform(shot(m_button), QRect(3, 3, 8, 24), s.GetColor(kBackground)));
    // The static's face is flat colour 4 inside its frame.
    EXPECT_TRUE(uniform(shot(m_static), QRect(1, 22, 98, 7), s.GetColor(kFace)));
    // The slider's thumb is filled with colour 0 and its background is flat.
    QImage slider = shot(m_slider);
    QRect thumb = m_slider->thumbRect();
    EXPECT_TRUE(uniform(slider, thumb.adjusted(3, 3, -3, -3), s.GetColor(kBackground)));
    EXPECT_TRUE(uniform(slider, QRect(0, 0, 200, 2), s.GetColor(kBackground)));

    // With reflections the same places are gradients.
    m_dialog.CoolSetRenderMode(kReflections | kAutomaticShades);
    EXPECT_FALSE(uniform(m_dialog.background(), m_dialog.background().rect(), s.GetColor(kBackground)));
    EXPECT_FALSE(uniform(shot(m_button), QRect(3, 3, 8, 24), s.GetColor(kBackground)));
}

TEST_F(Container, AChildTakesTheContainersBackgroundUnderIt) {
    m_static->SetBackgroundKind(CCoolStatic::kParentBackground);
    m_static->setText("");
    m_dialog.show();
    QImage under = m_dialog.background().copy(m_static->geometry());
    EXPECT_EQ(shot(m_static), under);
}

} // namespace
