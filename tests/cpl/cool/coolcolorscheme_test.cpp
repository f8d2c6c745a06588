// The colour set: ScaleColor, automatic shades, the start colours, the system's colours, and
// colour numbers out of range.

#include "cpl/cool/coolcolorscheme.h"
#include "platform/gdi/syscolor.h"

#include <gtest/gtest.h>

using namespace cool;

namespace {

// Channels are rounded and a channel over 255 passes its excess on to the others. For 0xB47800 at
// 1.5 the channels become 270, 180 and 0; the first is 15 over, and the other two end 5 higher, at
// 185 and 5, which is 0xFFB905.
TEST(ScaleColor, SpreadsOverflowTowardsWhite) {
    const struct {
        ColorRef color;
        float factor;
        ColorRef expected;
    } cases[] = {
        {0x594437, 0.5f, 0x2D221C}, {0x594437, 1.7f, 0x97745E}, {0xB47800, 1.5f, 0xFFB905},
        {0x6BB6FA, 2.0f, 0xFFFFFF}, {0x000037, 1.7f, 0x00005E}, // a channel of 55 gives 94, not 93
        {0x000000, 6.0f, 0x000000}, {0xFFFFFF, 0.0f, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleColor(c.color, c.factor), c.expected) << std::hex << c.color << " x " << c.factor;
}

TEST(ColorScheme, StartsWithShadesOfTheBaseColours) {
    CCoolColorScheme scheme;
    const ColorRef expected[kColorCount] = {
        0x594437,
        ScaleColor(0x594437, 1.7f),
        ScaleColor(0x594437, 0.5f),
        ScaleColor(0xB47800, 0.5f),
        0xB47800,
        0xFFB905,
        ScaleColor(0xB47800, 3),
        0xFFFFFF,
        0x6BB6FA,
        ScaleColor(0x6BB6FA, 0.5f),
        0x00FF00,
        0x0000FF,
    };
    for (int i = 0; i < kColorCount; ++i)
        EXPECT_EQ(scheme.GetColor(i), expected[i]) << i;
    EXPECT_EQ(scheme.GetRenderMode(), kReflections | kAutomaticShades);
    EXPECT_EQ(scheme.GetLightPoint(), (platform::Point{0, 0}));
    EXPECT_EQ(scheme.transparency(), 255);
}

TEST(ColorScheme, BaseColoursSetTheirRowOnlyWithAutomaticShades) {
    CCoolColorScheme scheme;
    int told = 0;
    scheme.setChangedHandler([&] { ++told; });
    // Black comes first so that the shades checked below must have been derived again, and are not
    // just the starting values.
    scheme.SetColor(kBackground, 0x000000);
    scheme.SetColor(kBackground, 0x594437);
    EXPECT_EQ(scheme.GetColor(kBackgroundShadow), 0x2D221Cu);
    EXPECT_EQ(scheme.GetColor(kBackgroundHighlight), 0x97745Eu);

    scheme.SetRenderMode(kReflections);
    // Without automatic shades a base colour changes alone: the shadow and the light face keep the
    // values derived earlier.
    scheme.SetColor(kBackground, 0x101010);
    scheme.SetColor(kFace, 0x202020);
    EXPECT_EQ(scheme.GetColor(kBackground), 0x101010u);
    EXPECT_EQ(scheme.GetColor(kBackgroundShadow), 0x2D221Cu);
    EXPECT_EQ(scheme.GetColor(kFaceLight), 0xFFB905u);

    scheme.SetRenderMode(kReflections | kAutomaticShades);
    scheme.SetColor(kFaceLight, 0x123456); // a derived colour sets only itself
    EXPECT_EQ(scheme.GetColor(kFace), 0x202020u);
    EXPECT_EQ(scheme.GetColor(kFaceLight), 0x123456u);
    // Seven calls, five to SetColor and two to SetRenderMode, report one change each, even where a
    // base colour sets its whole row.
    EXPECT_EQ(told, 7);
}

TEST(ColorScheme, ColourNumbersOutOfRangeChangeNoColour) {
    CCoolColorScheme scheme;
    CCoolColorScheme untouched;
    // -1 and 12 lie just outside the valid 0 to 11. The last value is the smallest int, written as
    // a difference because 2147483648 does not fit an int.
    for (int index : {-1, 12, 1280, -2147483647 - 1})
        scheme.SetColor(index, 0xABCDEF);
    for (int i = 0; i < kColorCount; ++i)
        EXPECT_EQ(scheme.GetColor(i), untouched.GetColor(i)) << i;
    EXPECT_EQ(scheme.GetColor(12), 0u);
    EXPECT_EQ(scheme.GetColor(-1), 0u);
}

TEST(ColorScheme, SystemColoursKeepPeakColoursAndShadesSwitch) {
    using namespace platform;
    CCoolColorScheme scheme;
    // A value other than the starting 0x0000FF, so the check below shows that it was kept and not
    // reset.
    scheme.SetColor(kPeakHigh, 0x0000AA);
    scheme.TakeSystemColors();
    ColorRef caption = getSysColor(COLOR_ACTIVECAPTION);
    EXPECT_EQ(scheme.GetColor(kBackground), getSysColor(COLOR_BTNFACE));
    EXPECT_EQ(scheme.GetColor(kBackgroundShadow), getSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(scheme.GetColor(kBackgroundHighlight), getSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(scheme.GetColor(kText), getSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(scheme.GetColor(kTextDim), getSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(scheme.GetColor(kTextBright), getSysColor(COLOR_HIGHLIGHTTEXT));
    // All four face colours are scaled from the caption colour, not from the new face, although
    // automatic shades stay on. With the caption's 0x80, or 128, the face gets 192 and its shadow
    // 96. The light face takes 3 times the caption, where deriving it from the face would give
    // only 1.5 × 1.5 = 2.25 times.
    EXPECT_EQ(scheme.GetColor(kFaceBright), ScaleColor(caption, 6));
    EXPECT_EQ(scheme.GetColor(kFaceLight), ScaleColor(caption, 3));
    EXPECT_EQ(scheme.GetColor(kFaceShadow), ScaleColor(caption, 0.75f));
    EXPECT_EQ(scheme.GetColor(kFace), ScaleColor(caption, 1.5f));
    EXPECT_EQ(scheme.GetColor(kPeakHigh), 0x0000AAu);
    EXPECT_EQ(scheme.GetColor(kPeakLow), 0x00FF00u);
    EXPECT_TRUE(scheme.automaticShades());
    // The classic scheme, whatever the desktop: grey faces, navy captions.
    EXPECT_EQ(getSysColor(COLOR_BTNFACE), 0xC0C0C0u);
    EXPECT_EQ(caption, 0x800000u);
    EXPECT_EQ(getSysColor(25), 0u);
    EXPECT_EQ(getSysColor(99), 0u);
}

} // namespace
