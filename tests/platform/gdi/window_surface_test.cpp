/*
 * Follows window painting from request to pixels. Creating or invalidating a window makes a paint
 * due, drain() dispatches it, and the window procedure fills through the DC from beginPaint. The
 * outcome is read from a screenshot file or straight from the window's surface. The tests steer
 * the procedure through a global fill colour, which must be set before the drain() that should use
 * it.
 */
#include "paint_fixture.h"

#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

using namespace paint_test;

namespace {

// SetUp resets this and the recorded rectangles, so nothing carries over from one test to the
// next.
ColorRef g_fill = blue;
std::vector<Rect> g_paintRects;

// Fills everything it is asked to paint; the DC's clip decides what actually changes.
LResult fillingProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message != WM_PAINT)
        return defWindowProc(hwnd, message, wParam, lParam);
    // As in Win32, beginPaint marks the area as painted. Without it the window would stay due for
    // WM_PAINT and drain() would not come to an end.
    PaintInfo paint = beginPaint(hwnd);
    g_paintRects.push_back(paint.rect);
    auto dc = reinterpret_cast<DcHandle>(paint.dc);
    GdiHandle brush = createSolidBrush(g_fill);
    fillRect(dc, {-1000, -1000, 1000, 1000}, brush);
    endPaint(hwnd, paint);
    deleteObject(brush);
    return 0;
}

void drain() {
    Msg msg;
    // PM_REMOVE takes each message off the queue; if it stayed there, the loop would keep finding
    // the same one.
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
}

class WindowPainting : public ::testing::Test {
protected:
    // Runs once before the first test, so all tests of the suite share one registration.
    static void SetUpTestSuite() { registerClass({.name = "GdiFillingWindow", .proc = fillingProc}); }
    void SetUp() override {
        g_fill = blue;
        g_paintRects.clear();
        // The test's name in the folder keeps tests that run in parallel processes from
        // overwriting each other's shot.png.
        folder = std::filesystem::temp_directory_path() /
                 ("arcus_gdi_window_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The screenshot of a window, read back.
    std::shared_ptr<Surface> shot(Hwnd window) {
        auto path = folder / "shot.png";
        auto written = screenshotWindow(window, path);
        EXPECT_FALSE(written.isError()) << (written.isError() ? written.error().message() : "");
        GdiHandle bitmap = loadImageFile(path);
        // The shared pointer keeps the pixels available to the caller after the bitmap handle is
        // deleted.
        auto surface = bitmapSurface(bitmap);
        deleteObject(bitmap);
        return surface;
    }

    std::filesystem::path folder;
};

TEST_F(WindowPainting, PaintFillsTheClientSurfaceAndUpdatesStayClipped) {
    Hwnd window = createWindowEx(0, "GdiFillingWindow", "", WS_VISIBLE, 0, 0, 60, 40, 0);
    ASSERT_NE(window, 0u);
    drain();
    ASSERT_FALSE(g_paintRects.empty());
    Rect client;
    getClientRect(window, &client);
    auto first = shot(window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), client.width());
    EXPECT_EQ(first->height(), client.height());
    EXPECT_EQ(first->pixel(0, 0), blue);
    EXPECT_EQ(first->pixel(client.width() - 1, client.height() - 1), blue);

    // The procedure again fills everything, but only the update area may turn red. Its right and
    // bottom edges are exclusive, so (19, 14) is the last red pixel, while column 20, row 15 and
    // column 9 keep the blue of the first paint.
    g_fill = red;
    Rect update{10, 5, 20, 15};
    invalidateRect(window, &update, false);
    drain();
    auto second = shot(window);
    ASSERT_NE(second, nullptr);
    const std::pair<Point, ColorRef> expected[] = {
        {{10, 5}, red}, {{19, 14}, red}, {{20, 14}, blue}, {{19, 15}, blue}, {{9, 5}, blue}, {{0, 0}, blue},
    };
    for (auto [p, colour] : expected)
        EXPECT_EQ(second->pixel(p.x, p.y), colour) << p.x << "," << p.y;
    destroyWindow(window);
}

TEST_F(WindowPainting, ChildWindowsPaintAtTheirPlace) {
    Hwnd parent = createWindowEx(0, "GdiFillingWindow", "", WS_VISIBLE, 0, 0, 80, 60, 0);
    drain();
    // The parent has already painted itself blue, so changing the colour before the child exists
    // makes the two distinguishable.
    g_fill = green;
    Hwnd child = createWindowEx(0, "GdiFillingWindow", "", WS_CHILD | WS_VISIBLE, 30, 20, 10, 8, parent);
    ASSERT_NE(child, 0u);
    drain();
    auto childShot = shot(child);
    ASSERT_NE(childShot, nullptr);
    EXPECT_EQ(childShot->width(), 10);
    EXPECT_EQ(childShot->height(), 8);
    EXPECT_EQ(childShot->pixel(9, 7), green);

    auto surface = windowSurface(parent);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(windowSurface(child), surface) << "a child draws into its top-level window's pixels";
    // The child's place in the shared surface is the difference between the two client origins on
    // screen. The child is 10 pixels wide, so x + 10 is the first column to its right and x - 1
    // the last one to its left.
    Point inParent{0, 0};
    clientToScreen(child, &inParent);
    Point parentOrigin{0, 0};
    clientToScreen(parent, &parentOrigin);
    int x = inParent.x - parentOrigin.x;
    int y = inParent.y - parentOrigin.y;
    EXPECT_EQ(surface->pixel(x, y), green);
    EXPECT_EQ(surface->pixel(x + 10, y), blue) << "the child's paint stays inside the child";
    EXPECT_EQ(surface->pixel(x - 1, y), blue);
    destroyWindow(parent);
}

TEST_F(WindowPainting, GoneWindowsHaveNoPixels) {
    Hwnd window = createWindowEx(0, "GdiFillingWindow", "", WS_VISIBLE, 0, 0, 20, 20, 0);
    // Painting first gives the window pixels, so the null surface below is due to its destruction.
    drain();
    destroyWindow(window);
    EXPECT_EQ(windowSurface(window), nullptr);
    EXPECT_TRUE(screenshotWindow(window, folder / "gone.png").isError());
    EXPECT_TRUE(screenshotWindow(0, folder / "none.png").isError());
}

} // namespace
