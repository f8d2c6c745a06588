// KzPainter: every drawing operation painted into a dialog's window, checked at chosen pixels,
// and the device context handed back as it came.

#include "kzdialogfixture.h"

#include "kztools/inc/kzbitmapresource.h"
#include "kztools/inc/kzfont.h"

using namespace kztest;

namespace {

constexpr ColorRef kFace = rgb(192, 192, 192);
constexpr ColorRef kLight = rgb(255, 255, 255);
constexpr ColorRef kDark = rgb(64, 64, 64);
constexpr ColorRef kText = rgb(0, 0, 0);
constexpr ColorRef kFocus = rgb(64, 64, 192);
constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kGreen = rgb(0, 255, 0);
constexpr ColorRef kBlue = rgb(0, 0, 255);
constexpr KzRect kTextRect{60, 50, 60, 16};
// Smaller than the 8 x 6 picture, so drawing into it shows the clipping at the right and bottom
// edges.
constexpr KzRect kBitmapRect{130, 50, 4, 3};

// An 8 x 6 picture: its top row blue, everything else green (rows stored bottom-up).
KzBitmapResource* makeBitmap() {
    // The caller owns the result. PainterTest deletes it in TearDown.
    auto* bitmap = new KzBitmapResource;
    std::vector<uint8_t> pixels(8 * 6 * 4);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Four bytes per pixel without row padding: row 5, column 0 starts at (5 * 8 + 0) * 4
            // = 160 of 192 bytes. The fourth byte keeps its initial zero.
            uint8_t* pixel = &pixels[size_t((row * 8 + column) * 4)];
            bool top = row == 5;
            pixel[0] = top ? 255 : 0; // blue
            pixel[1] = top ? 0 : 255; // green
            pixel[2] = 0;             // red
        }
    }
    EXPECT_TRUE(bitmap->setPixels(8, 6, std::move(pixels)));
    return bitmap;
}

// Runs every operation in one paint, each in its own area, so a single repaint serves all pixel
// checks. The text sizes are kept in fields because the painter is only at hand inside paint().
class Canvas : public KzControl {
public:
    explicit Canvas(const KzRect& rect) : KzControl(0, rect) {}
    int32_t typeCode() const override { return 99; }
    void paint(KzPainter& p) override {
        p.bevel({10, 10, 20, 10}, true);
        p.bevel({40, 10, 20, 10}, false);
        // Indices 10, 11 and 12 are red, green and blue here, set by PainterTest::SetUp.
        p.bevelColours({70, 10, 20, 10}, 10, 11);
        p.frame({100, 10, 20, 10}, 12);
        p.focusRect({130, 10, 20, 10});
        // The end point is left out: x runs from 10 to 29, and the pixel at 30 keeps the face
        // colour.
        p.line(10, 30, 30, 30, 10);
        p.checkMark({40, 25, 16, 16}, 3);
        p.filledCircle(80, 33, 6, 12);
        // circle() takes no colour of its own but uses the current pen, so red must be chosen
        // after the blue filled circle.
        p.setPen(10);
        p.circle(110, 33, 6);
        const KzPoint triangle[] = {{130, 28}, {150, 28}, {140, 40}};
        p.polygon(triangle, 3, 11, true);
        const KzPoint open[] = {{160, 28}, {180, 28}, {170, 40}};
        p.polygon(open, 3, 12, false);
        p.polygon(nullptr, 3, 12, true); // draws nothing
        p.fillRect({10, 50, 20, 10}, KzColor(1, 2, 3));
        // SetUp leaves entry 5 alone, so this paints the store's start colour, rgb(0, 0, 128).
        p.fillRectIndex({40, 50, 10, 10}, 5);
        // Pure red lets the text test find the inked pixels by exact comparison.
        p.setTextColour(10);
        p.setBackColour(0);
        textWidth = p.textWidth("I");
        textHeight = p.textHeight("I");
        p.drawText(kTextRect, "I", 1, 2, false, false);
        p.drawBitmap(bitmap, kBitmapRect);
        // Aimed at the same rectangle on purpose: the pixel checks on the picture then also show
        // that a null bitmap leaves it as it was.
        p.drawBitmap(nullptr, kBitmapRect);
    }
    KzBitmapResource* bitmap = nullptr;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
};

class PainterTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Palette and bitmap have to be in place before show(), because the canvas paints with
        // them.
        store.setPaletteColour(10, KzColor(255, 0, 0));
        store.setPaletteColour(11, KzColor(0, 255, 0));
        store.setPaletteColour(12, KzColor(0, 0, 255));
        canvas = new Canvas(dialog->rect());
        canvas->bitmap = makeBitmap();
        dialog->addChild(canvas);
        show();
        surface = windowSurface(dialog->window());
        // at() dereferences the surface without a check, so a missing one has to stop the test
        // here.
        ASSERT_TRUE(surface);
    }
    void TearDown() override {
        // The bitmap is reached through the canvas, so it goes before the base class tears the
        // dialog down.
        delete canvas->bitmap;
        DialogTest::TearDown();
    }
    ColorRef at(int x, int y) const { return surface->pixel(x, y); }

    Canvas* canvas = nullptr;
    std::shared_ptr<Surface> surface;
};

struct PixelCase {
    const char* what;
    int x, y;
    ColorRef colour;
};

TEST_F(PainterTest, EachOperationPaintsWhatItPromises) {
    // Rectangles exclude their right and bottom edges: {10, 10, 20, 10} covers x 10 to 29 and y 10
    // to 19, so its last corner is (29, 19). Likewise the bitmap's {130, 50, 4, 3} ends at (133,
    // 52), and 134 and 53 must stay untouched.
    const PixelCase cases[] = {
        {"raised bevel: top-left light", 10, 10, kLight},
        {"raised bevel: bottom-left light", 10, 19, kLight},
        {"raised bevel: top-right dark", 29, 10, kDark},
        {"raised bevel: bottom-right dark", 29, 19, kDark},
        {"raised bevel: bottom edge dark", 20, 19, kDark},
        {"raised bevel: inside untouched", 20, 15, kFace},
        {"sunken bevel: top-left dark", 40, 10, kDark},
        {"sunken bevel: right edge light", 59, 15, kLight},
        {"bevelColours: left edge first", 70, 15, kRed},
        {"bevelColours: bottom-left corner first", 70, 19, kRed},
        {"bevelColours: top-right corner second", 89, 10, kGreen},
        {"bevelColours: bottom edge second", 80, 19, kGreen},
        {"bevelColours: nothing past the rect", 90, 10, kFace},
        {"frame: top-left", 100, 10, kBlue},
        {"frame: bottom-right", 119, 19, kBlue},
        {"frame: inside", 110, 15, kFace},
        {"focusRect: top-left", 130, 10, kFocus},
        {"focusRect: bottom-right", 149, 19, kFocus},
        {"line: first pixel", 10, 30, kRed},
        {"line: one before the end", 29, 30, kRed},
        {"line: no last pixel", 30, 30, kFace},
        {"checkMark: first stroke start", 43, 33, kText},
        {"checkMark: second stroke start", 48, 38, kText},
        {"checkMark: third stroke start", 42, 33, kText},
        {"filledCircle: centre in the colour", 80, 33, kBlue},
        {"filledCircle: nothing outside its box", 87, 33, kFace},
        {"circle: outline only", 110, 33, kFace},
        {"filled polygon: inside", 140, 32, kGreen},
        {"open polygon: edge", 165, 28, kBlue},
        {"open polygon: inside stays", 170, 32, kFace},
        {"fillRect: first pixel", 10, 50, rgb(1, 2, 3)},
        {"fillRect: last pixel", 29, 59, rgb(1, 2, 3)},
        {"fillRect: right edge outside", 30, 50, kFace},
        {"fillRectIndex", 45, 55, rgb(0, 0, 128)},
        {"drawBitmap: top row of the picture", 130, 50, kBlue},
        {"drawBitmap: second row", 130, 51, kGreen},
        {"drawBitmap: last drawn pixel", 133, 52, kGreen},
        {"drawBitmap: clipped at the right", 134, 50, kFace},
        {"drawBitmap: clipped at the bottom", 130, 53, kFace},
    };
    // EXPECT rather than ASSERT, so one run reports every wrong pixel by name.
    for (const PixelCase& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.colour) << c.what;

    // Centre 33 minus radius 6 puts the top near y 27. Rows 26 to 29 are accepted, so the exact
    // rounding of the circle does not matter.
    bool ring = false;
    for (int y = 26; y <= 29; ++y)
        ring = ring || at(110, y) == kRed;
    EXPECT_TRUE(ring) << "circle: its top in the current pen";
}

TEST_F(PainterTest, TextIsDrawnRightAlignedInItsColourAndMeasured) {
    ASSERT_GT(canvas->textWidth, 0);
    ASSERT_GT(canvas->textHeight, 0);
    int inked = 0;
    // Starts beyond any column scanned, so the first inked pixel replaces it. With no ink at all
    // the check on inked fails.
    int firstColumn = 1000;
    for (int y = kTextRect.y; y < kTextRect.bottom(); ++y) {
        for (int x = kTextRect.x; x < kTextRect.right(); ++x) {
            if (at(x, y) == kRed) {
                ++inked;
                firstColumn = std::min(firstColumn, x);
            }
        }
    }
    EXPECT_GT(inked, 0);
    // Right-aligned text begins no further left than its measured width from the edge at 120: a
    // width of 4 allows column 116 onwards. Left-aligned text would start near 60 and fail.
    EXPECT_GE(firstColumn, kTextRect.right() - canvas->textWidth);
}

TEST(KzPainter, TheDeviceContextGetsItsOwnObjectsBackAndThePaintersAreDeleted) {
    KzResourceStore store;
    DcHandle dc = createCompatibleDc();
    GdiHandle bitmap = createBitmap(40, 40);
    selectObject(dc, bitmap);
    // The context's own objects are noted before the painter exists, to compare with after end().
    GdiHandle pen = currentObject(dc, GdiObjectType::Pen);
    GdiHandle brush = currentObject(dc, GdiObjectType::Brush);
    GdiHandle font = currentObject(dc, GdiObjectType::Font);

    GdiHandle firstPen = nullptr, lastPen = nullptr, lastBrush = nullptr, lastFont = nullptr;
    {
        KzPainter painter(&store, dc, KzFont());
        painter.setPen(1);
        firstPen = currentObject(dc, GdiObjectType::Pen);
        EXPECT_NE(firstPen, pen);
        // Drawing in another colour replaces the pen, which must delete firstPen straight away
        // rather than when the painter ends.
        painter.line(0, 0, 10, 10, 2);
        EXPECT_EQ(objectType(firstPen), GdiObjectType::None) << "replaced own pen deleted at once";
        // A filled shape is needed to make the painter select a brush of its own.
        painter.filledCircle(20, 20, 5, 3);
        KzFont italic;
        italic.italic = 1;
        painter.setFont(italic);
        lastPen = currentObject(dc, GdiObjectType::Pen);
        lastBrush = currentObject(dc, GdiObjectType::Brush);
        lastFont = currentObject(dc, GdiObjectType::Font);
        EXPECT_NE(lastBrush, brush);
        EXPECT_NE(lastFont, font);
        painter.end();
        painter.end(); // a second end changes nothing
        // Checked while the painter still lives, so it is end() and not the destructor that gives
        // the objects back.
        EXPECT_EQ(currentObject(dc, GdiObjectType::Pen), pen);
        EXPECT_EQ(currentObject(dc, GdiObjectType::Brush), brush);
        EXPECT_EQ(currentObject(dc, GdiObjectType::Font), font);
    }
    // Read after the scope has closed, when the painter's last pen, brush and font must be gone.
    EXPECT_EQ(objectType(lastPen), GdiObjectType::None);
    EXPECT_EQ(objectType(lastBrush), GdiObjectType::None);
    EXPECT_EQ(objectType(lastFont), GdiObjectType::None);
    EXPECT_EQ(objectType(pen), GdiObjectType::Pen) << "the context's own objects are not the painter's";
    // The context goes first because the bitmap is still selected into it.
    deleteDc(dc);
    deleteObject(bitmap);
}

TEST(KzPainter, PaletteIndicesOutsideTheTableGiveEntryZero) {
    KzResourceStore store;
    // Looking up colours needs no device context, so null is enough as long as nothing is drawn.
    KzPainter painter(&store, nullptr);
    EXPECT_EQ(painter.colour(15), store.paletteColour(0));
    EXPECT_EQ(painter.colour(-1), store.paletteColour(0));
    // An index inside the table gives its own entry, which shows that the lookups above did not
    // simply return entry zero for everything.
    EXPECT_EQ(painter.colour(9), KzColor(64, 64, 192));
}

} // namespace
