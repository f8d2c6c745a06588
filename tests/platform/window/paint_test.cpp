/*
 * Checks how the invalid area of a window builds up, when its paint message is retrieved and what
 * beginPaint reports. The window procedure logs each message and answers WM_PAINT with beginPaint
 * and endPaint; a WM_ERASEBKGND sent in between leaves the update rectangle it saw in globals,
 * which are then copied into the paint record. The fixture shows and paints its window once, then
 * resets the records, the erase answer and the log, so that a test finds only what its own
 * invalidations caused.
 */
#include "window_test_support.h"

using namespace windowtest;

namespace {

struct PaintRecord {
    PaintInfo info;
    Rect updateSeenByErase;
    bool updateDuringErase = false;
};

std::vector<PaintRecord> g_paints;
LResult g_eraseAnswer = 0;
// This rectangle and the flag below keep their values when a paint sends no erase message, so they
// mean something only for a paint that did.
Rect g_lastEraseUpdate;
bool g_lastEraseHadUpdate = false;

LResult paintingProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    log().add({hwnd, message, wParam, lParam});
    switch (message) {
    case WM_PAINT: {
        // WM_ERASEBKGND is sent from inside this call, so the globals must be read after it.
        PaintInfo info = beginPaint(hwnd);
        g_paints.push_back({info, g_lastEraseUpdate, g_lastEraseHadUpdate});
        endPaint(hwnd, info);
        return 0;
    }
    case WM_ERASEBKGND:
        g_lastEraseHadUpdate = getUpdateRect(hwnd, &g_lastEraseUpdate, false);
        return g_eraseAnswer;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

// Hands out a recognisable device context and records what is released.
class FakeTarget : public PaintTarget {
public:
    std::uintptr_t beginPaint(Hwnd, const Rect& clip) override {
        clips.push_back(clip);
        return 0xDC01;
    }
    void endPaint(Hwnd, std::uintptr_t dc) override { released.push_back(dc); }
    std::vector<Rect> clips;
    std::vector<std::uintptr_t> released;
};

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a frame style the client area is 200 by 100, the rectangle a null invalidation
        // is expected to report.
        m_window = makeWindow(paintingProc, WS_VISIBLE, 0, {10, 10, 210, 110});
        drain(); // the first paint after showing
        g_paints.clear();
        g_eraseAnswer = 0;
        log().clear();
    }
    void TearDown() override {
        destroyWindow(m_window);
        setPaintTarget(nullptr);
    }
    // Dispatching matters here: an unpainted window would yield WM_PAINT again at the next peek,
    // and the loop would not end.
    std::vector<std::uint32_t> retrieveAll() {
        std::vector<std::uint32_t> order;
        Msg msg;
        while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            order.push_back(msg.message);
            dispatchMessage(msg);
        }
        return order;
    }
    Hwnd m_window = 0;
};

// The union takes the smallest left and top and the largest right and bottom: 10, 5, 40, 20. One
// of the two calls asking for an erase is enough.
TEST_F(PaintTest, OnePaintAfterOtherMessagesWithUnionRectAndErase) {
    Rect first{10, 10, 20, 20};
    Rect second{30, 5, 40, 15};
    invalidateRect(m_window, &first, false);
    postMessage(m_window, WM_USER + 1, 0, 0);
    invalidateRect(m_window, &second, true);
    postMessage(m_window, WM_USER + 2, 0, 0);

    EXPECT_EQ(retrieveAll(), (std::vector<std::uint32_t>{WM_USER + 1, WM_USER + 2, WM_PAINT}));
    ASSERT_EQ(g_paints.size(), 1u);
    EXPECT_EQ(g_paints[0].info.rect, (Rect{10, 5, 40, 20}));
    EXPECT_TRUE(g_paints[0].info.erase) << "WM_ERASEBKGND returned 0, so the background still needs erasing";
    EXPECT_TRUE(g_paints[0].updateDuringErase);
    EXPECT_EQ(g_paints[0].updateSeenByErase, (Rect{10, 5, 40, 20}));
    EXPECT_FALSE(getUpdateRect(m_window, nullptr, false)) << "beginPaint validates";
}

// The erase flag stays set only if erasing was requested and the procedure answered 0; without a
// request no erase message is sent at all.
TEST_F(PaintTest, EraseMessageCarriesTheDeviceContextAndItsAnswerSetsTheEraseFlag) {
    FakeTarget target;
    setPaintTarget(&target);
    struct Case {
        bool eraseRequested;
        LResult eraseAnswer;
        int eraseMessages;
        bool fErase;
    };
    const Case cases[] = {
        {false, 0, 0, false},
        {true, 0, 1, true},
        {true, 1, 1, false},
    };
    for (const Case& c : cases) {
        log().clear();
        g_paints.clear();
        g_eraseAnswer = c.eraseAnswer;
        invalidateRect(m_window, nullptr, c.eraseRequested);
        drain();
        ASSERT_EQ(g_paints.size(), 1u);
        EXPECT_EQ(g_paints[0].info.dc, 0xDC01u);
        EXPECT_EQ(g_paints[0].info.erase, c.fErase) << c.eraseRequested << " " << c.eraseAnswer;
        EXPECT_EQ(g_paints[0].info.rect, (Rect{0, 0, 200, 100}));
        auto erases = log().only({WM_ERASEBKGND});
        ASSERT_EQ(static_cast<int>(erases.size()), c.eraseMessages);
        if (!erases.empty()) {
            EXPECT_EQ(erases[0].wParam, 0xDC01u);
        }
    }
    // One release for each of the three cases, since each paints once.
    EXPECT_EQ(target.released, (std::vector<std::uintptr_t>(3, 0xDC01)));
}

TEST_F(PaintTest, InvalidationIsClippedAndValidationShrinksTheBox) {
    Rect outside{500, 500, 600, 600};
    // The client area ends at 200, 100, so clipping leaves nothing of this rectangle.
    invalidateRect(m_window, &outside, true);
    EXPECT_FALSE(getUpdateRect(m_window, nullptr, false));

    Rect box{0, 0, 100, 50};
    invalidateRect(m_window, &box, false);
    struct Case {
        Rect validate;
        Rect left;
    };
    // The cases build on each other. The band down to 20 spans the full width, so the top moves to
    // 20; the next covers the remaining height from 20 to 50, so the right edge moves from 100 to
    // 80.
    const Case cases[] = {
        {{50, 10, 60, 20}, {0, 0, 100, 50}}, // a hole keeps the box
        {{0, 0, 100, 20}, {0, 20, 100, 50}}, // a top band
        {{80, 0, 120, 60}, {0, 20, 80, 50}}, // a right band
        {{-5, -5, 300, 300}, {0, 0, 0, 0}},  // everything
    };
    for (const Case& c : cases) {
        validateRect(m_window, &c.validate);
        Rect left;
        getUpdateRect(m_window, &left, false);
        EXPECT_EQ(left, c.left);
    }
    EXPECT_TRUE(retrieveAll().empty());
}

TEST_F(PaintTest, HiddenWindowsGetNoPaintUntilShown) {
    showWindow(m_window, SW_HIDE);
    drain();
    invalidateRect(m_window, nullptr, true);
    EXPECT_TRUE(retrieveAll().empty());
    showWindow(m_window, SW_SHOW);
    EXPECT_EQ(retrieveAll(), (std::vector<std::uint32_t>{WM_PAINT}));
}

TEST_F(PaintTest, PaintWakesASleepingGetMessage) {
    // Another thread invalidates while this one sleeps in getMessage.
    std::thread other([hwnd = m_window] {
        // The delay lets the main thread fall asleep first. Without it the test could pass without
        // any waking.
        sleepMs(20);
        invalidateRect(hwnd, nullptr, false);
    });
    Msg msg;
    ASSERT_EQ(getMessage(&msg, 0, 0, 0), 1);
    other.join();
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, m_window);
    dispatchMessage(msg);
}

// loggingProc never calls beginPaint, so only defWindowProc can clear the update area and let
// retrieveAll end.
TEST_F(PaintTest, DefaultProcedureValidates) {
    Hwnd plain = makeWindow(loggingProc, WS_VISIBLE);
    drain();
    log().clear();
    invalidateRect(plain, nullptr, true);
    EXPECT_EQ(retrieveAll(), (std::vector<std::uint32_t>{WM_PAINT}));
    EXPECT_EQ(log().count(plain, WM_PAINT), 1);
    destroyWindow(plain);
}

} // namespace
