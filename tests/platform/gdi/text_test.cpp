/*
 * Measures and draws text in memory DCs, then judges it by its extent and by the rectangle of
 * non-white pixels that ink() returns. TextDc supplies a white bitmap with a font selected and
 * ready for drawing. Most expected sizes come from measuring the same font and not from constants.
 * Because ink() looks at the whole bitmap, a test that compares several drawings gives each its
 * own TextDc.
 */
#include "paint_fixture.h"

#include <climits>

using namespace paint_test;

namespace {

FontSpec panelFont(int height = -8) {
    return {.face = "MS Sans Serif", .height = height, .weight = FW_BOLD};
}

class TextDc : public MemoryDc {
public:
    explicit TextDc(FontSpec spec = panelFont(), int width = 200, int height = 80)
        : MemoryDc(width, height), m_font(dc, createFont(spec)) {
        setTextColor(dc, black);
        // With a transparent background ink() bounds the glyphs themselves and not the cells
        // around them.
        setBkMode(dc, TRANSPARENT);
    }
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    Size extent(std::string_view text) {
        Size s;
        EXPECT_TRUE(getTextExtentPoint32(dc, text, s));
        return s;
    }

private:
    // As a member it is built after the base class has made the DC and destroyed before the base
    // deletes it, so the font is deselected and deleted while the DC is still valid.
    Selected m_font;
};

TEST(Text, PanelFontResolvesToARealFontFile) {
    auto file = resolveFontFile(panelFont());
    ASSERT_FALSE(file.isError()) << file.error().message();
    EXPECT_TRUE(std::filesystem::is_regular_file(file.value()));
    EXPECT_EQ(file.value().filename(), "ms_sans_serif.ttf");
    // The dialogs' row heights are laid out around the 13-pixel cell of this face at height -8.
    TextDc t;
    EXPECT_EQ(t.extent("ABC").cy, 13);
    // Another face has to give another file, or the check above would also pass for a resolver
    // that answers everything with the same font.
    auto other = resolveFontFile({.face = "DejaVu Sans"});
    ASSERT_FALSE(other.isError());
    EXPECT_NE(other.value().filename(), "ms_sans_serif.ttf");
}

TEST(Text, ExtentsGrowWithLengthAndFontHeight) {
    TextDc small;
    Size one = small.extent("Level");
    Size two = small.extent("Level Level");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(two.cy, one.cy);
    EXPECT_EQ(small.extent("").cx, 0);

    // The magnitude of the height counts, not its sign: going from -8 to -20 must make the text
    // larger.
    TextDc large(panelFont(-20));
    Size big = large.extent("Level");
    EXPECT_GT(big.cx, one.cx);
    EXPECT_GT(big.cy, one.cy);
}

TEST(Text, BoldIsWiderThanRegular) {
    TextDc bold;
    TextDc regular({.face = "MS Sans Serif", .height = -8, .weight = FW_NORMAL});
    EXPECT_GT(bold.extent("Sample").cx, regular.extent("Sample").cx);
}

// `fits` compares the ink with the box and allows a few pixels of slack, since glyphs need not
// touch the edges of their cell.
struct Placement {
    unsigned format;
    const char* what;
    bool (*fits)(const Rect& ink, const Rect& box);
};

// Integer division can drop half a pixel, which the tolerances of the centring checks absorb.
int centreX(const Rect& r) {
    return (r.left + r.right) / 2;
}
int centreY(const Rect& r) {
    return (r.top + r.bottom) / 2;
}

TEST(Text, AlignmentPlacesTheInk) {
    const Rect box{20, 10, 180, 70};
    const Placement cases[] = {
        {DT_LEFT | DT_TOP, "left top",
         [](const Rect& ink, const Rect& b) { return ink.left - b.left <= 2 && ink.top - b.top <= 4; }},
        {DT_CENTER | DT_VCENTER, "centre",
         [](const Rect& ink, const Rect& b) {
             return std::abs(centreX(ink) - centreX(b)) <= 2 && std::abs(centreY(ink) - centreY(b)) <= 3;
         }},
        {DT_RIGHT | DT_BOTTOM, "right bottom",
         [](const Rect& ink, const Rect& b) {
             return b.right - ink.right <= 2 && b.bottom - ink.bottom <= 4;
         }},
        {DT_RIGHT | DT_TOP, "right top",
         [](const Rect& ink, const Rect& b) { return b.right - ink.right <= 2 && ink.top - b.top <= 4; }},
        {DT_LEFT | DT_BOTTOM, "left bottom",
         [](const Rect& ink, const Rect& b) { return ink.left - b.left <= 2 && b.bottom - ink.bottom <= 4; }},
        {DT_CENTER | DT_TOP, "centre top",
         [](const Rect& ink, const Rect& b) {
             return std::abs(centreX(ink) - centreX(b)) <= 2 && ink.top - b.top <= 4;
         }},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        TextDc t;
        // drawText can write to the rectangle it is given, so each case works on a copy of `box`.
        Rect r = box;
        EXPECT_GT(drawText(t.dc, "Hello", r, c.format | DT_SINGLELINE), 0);
        Rect ink = t.ink();
        ASSERT_FALSE(ink.isEmpty());
        // If cutting the ink down to the box changes nothing, no part of it sticks out.
        EXPECT_EQ(intersectRect(ink, box), ink) << "ink stays inside the box";
        EXPECT_TRUE(c.fits(ink, box))
            << "ink " << ink.left << "," << ink.top << "-" << ink.right << "," << ink.bottom;
    }
}

TEST(Text, WordBreakWrapsOntoTwoLines) {
    TextDc t;
    int lineHeight = t.extent("Hg").cy;
    // Leaves room for the first two words and 4 pixels more, but not for the third, so the text
    // has to wrap exactly once.
    int width = t.extent("Input level").cx + 4;
    Rect r{0, 0, width, 60};
    EXPECT_EQ(drawText(t.dc, "Input level meter", r, DT_WORDBREAK), 2 * lineHeight);
    Rect ink = t.ink();
    EXPECT_GT(ink.height(), lineHeight);
    EXPECT_LE(ink.right, width);

    // Starts with no height, so the bottom checked below must have been written by DT_CALCRECT.
    Rect calc{0, 0, width, 0};
    drawText(t.dc, "Input level meter", calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(calc.bottom, 2 * lineHeight);
    EXPECT_LE(calc.right, width);
}

TEST(Text, CarriageReturnsBreakLines) {
    TextDc t;
    int lineHeight = t.extent("Hg").cy;
    // A carriage return followed by a line feed is one break, not two, so all three spellings give
    // two lines.
    for (const char* text : {"one\r\ntwo", "one\rtwo", "one\ntwo"}) {
        Rect r{0, 0, 200, 80};
        EXPECT_EQ(drawText(t.dc, text, r, DT_WORDBREAK | DT_CALCRECT), 2 * lineHeight) << text;
    }
    // In single-line mode the same break characters add no height.
    Rect single{0, 0, 200, 80};
    EXPECT_EQ(drawText(t.dc, "one\r\ntwo", single, DT_SINGLELINE | DT_CALCRECT), lineHeight);
}

TEST(Text, EndEllipsisStopsInkBeforeTheRightEdge) {
    const char* text = "A rather long device name that cannot fit";
    TextDc t;
    Rect r{10, 10, 90, 30};
    // DT_NOCLIP is set so that the ellipsis alone has to keep the ink in. With clipping, the check
    // below would pass even for text that was not shortened.
    drawText(t.dc, text, r, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS | DT_NOCLIP);
    Rect ink = t.ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right, 90);

    // The control case: without an ellipsis the same text passes column 90, so it really is too
    // long for the box.
    TextDc unclipped;
    Rect wide = r;
    drawText(unclipped.dc, text, wide, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOCLIP);
    EXPECT_GT(unclipped.ink().right, 90) << "without ellipsis and clipping the text runs on";

    TextDc clipped;
    Rect narrow = r;
    drawText(clipped.dc, text, narrow, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_LE(clipped.ink().right, 90) << "clipped to the rect";
}

TEST(Text, OpaqueModeFillsTheExtentWithTheBackground) {
    TextDc t;
    setBkMode(t.dc, OPAQUE);
    setBkColor(t.dc, blue);
    Rect r{10, 10, 150, 40};
    drawText(t.dc, "Mute", r, DT_SINGLELINE | DT_LEFT | DT_TOP);
    Size s = t.extent("Mute");
    // The background covers just the text's cell, starting at the rectangle's corner (10, 10), and
    // not the whole rectangle up to (150, 40).
    EXPECT_EQ(t.ink(), (Rect{10, 10, 10 + s.cx, 10 + s.cy}));
    EXPECT_EQ(t.at(10, 10), blue) << "top-left corner of the cell is background";

    // The same background colour in transparent mode must leave that corner white.
    TextDc transparent;
    setBkColor(transparent.dc, blue);
    Rect r2 = r;
    drawText(transparent.dc, "Mute", r2, DT_SINGLELINE | DT_LEFT | DT_TOP);
    EXPECT_EQ(transparent.at(10, 10), white);
}

TEST(Text, TextColourAndCrispGlyphs) {
    TextDc t;
    setTextColor(t.dc, red);
    Rect r{0, 0, 200, 40};
    drawText(t.dc, "Wave", r, DT_SINGLELINE);
    int inked = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            ColorRef c = t.at(x, y);
            EXPECT_TRUE(c == white || c == red) << "no antialiased pixel at " << x << "," << y;
            inked += c == red;
        }
    }
    // A blank bitmap would pass the colour check above, so some red pixels are required as well.
    EXPECT_GT(inked, 10);
}

TEST(Text, UnderlineDrawsALineUnderTheText) {
    FontSpec spec = panelFont();
    spec.underline = true;
    TextDc t(spec);
    Rect r{0, 0, 200, 40};
    // DT_CALCRECT measures without drawing, so the underscores leave no ink and ink() below sees
    // only the underlined "ii".
    drawText(t.dc, "____", r, DT_SINGLELINE | DT_CALCRECT);
    Rect plain{0, 0, 200, 40};
    drawText(t.dc, "ii", plain, DT_SINGLELINE);
    Size s = t.extent("ii");
    Rect ink = t.ink();
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, s.cx) << "the underline spans the whole extent";
}

TEST(Text, UnknownDcFails) {
    Rect r{0, 0, 10, 10};
    Size s;
    EXPECT_EQ(drawText(reinterpret_cast<DcHandle>(0x99), "x", r, 0), 0);
    EXPECT_FALSE(getTextExtentPoint32(reinterpret_cast<DcHandle>(0x99), "x", s));
}

} // namespace

namespace {

TEST(Text, ExtremeFontHeightsStayUsable) {
    // INT_MIN has no positive counterpart in an int, so simply negating it would overflow. The
    // other large values check that the cell height stays within 2048 pixels, and 1 that it does
    // not shrink to nothing.
    for (int height : {INT_MIN, -100000, 100000, 1}) {
        SCOPED_TRACE(height);
        TextDc t({.face = "DejaVu Sans", .height = height});
        Size s = t.extent("x");
        EXPECT_GT(s.cy, 0);
        EXPECT_LE(s.cy, 2048);
    }
}

} // namespace
