// The on-screen display against a private Xvfb server: a painted window shows its pixels in a real
// X window, and real X input (XTest) reaches its window procedure as messages.

#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Bool
#undef Status

extern char** environ;

// The display libraries keep allocations for the life of the process, some of them from modules
// that are unloaded before the leak check runs and so cannot be named in lsan_screen.supp. Leak
// checking is off for this test alone; the other sanitizer checks still apply.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0:suppressions=" ARCUS_SCREEN_LSAN_SUPPRESSIONS;
}

namespace {

using namespace platform;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kCaption = "Screen test window";
constexpr int kWidth = 120;
constexpr int kHeight = 80;

struct Seen {
    std::uint32_t message;
    WParam wParam;
    LParam lParam;
};

std::vector<Seen> g_seen;

LResult screenProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_PAINT: {
        // Left half red, right half blue.
        PaintInfo paint = beginPaint(hwnd);
        auto dc = reinterpret_cast<DcHandle>(paint.dc);
        GdiHandle red = createSolidBrush(rgb(255, 0, 0));
        GdiHandle blue = createSolidBrush(rgb(0, 0, 255));
        fillRect(dc, Rect{0, 0, kWidth / 2, kHeight}, red);
        fillRect(dc, Rect{kWidth / 2, 0, kWidth, kHeight}, blue);
        deleteObject(red);
        deleteObject(blue);
        endPaint(hwnd, paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        g_seen.push_back({message, wParam, lParam});
        return 0;
    }
    return defWindowProc(hwnd, message, wParam, lParam);
}

// Pumps this thread's messages until `done` holds or a generous deadline passes.
bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        Msg msg;
        while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            translateMessage(msg);
            dispatchMessage(msg);
        }
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

Window findByName(Display* x, Window under, const char* name) {
    char* found = nullptr;
    if (XFetchName(x, under, &found) && found) {
        bool match = std::string(found) == name;
        XFree(found);
        if (match)
            return under;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count))
        return 0;
    Window result = 0;
    for (unsigned i = 0; i < count && !result; ++i)
        result = findByName(x, children[i], name);
    if (children)
        XFree(children);
    return result;
}

class ScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (access(kXvfb, X_OK) != 0)
            return;
        s_display = ":" + std::to_string(100 + getpid() % 800);
        std::vector<std::string> args{kXvfb, s_display, "-screen", "0", "640x480x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&s_server, kXvfb, nullptr, nullptr, argv.data(), environ) != 0)
            return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!s_x && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            s_x = XOpenDisplay(s_display.c_str());
        }
        // The platform settles on the display when it shows its first window.
        setenv("DISPLAY", s_display.c_str(), 1);
        unsetenv("ARCUS12_HEADLESS");
    }

    static void TearDownTestSuite() {
        if (s_x)
            XCloseDisplay(s_x);
        s_x = nullptr;
        if (s_server) {
            kill(s_server, SIGTERM);
            waitpid(s_server, nullptr, 0);
        }
    }

    void SetUp() override {
        if (access(kXvfb, X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        ASSERT_NE(s_x, nullptr) << "Xvfb did not start on " << s_display;
        WindowClass windowClass{"ScreenTest", screenProc, 0, IDC_ARROW};
        registerClass(windowClass);
        Rect rect{0, 0, kWidth, kHeight};
        adjustWindowRect(&rect, WS_CAPTION);
        m_hwnd =
            createWindowEx(0, "ScreenTest", kCaption, WS_CAPTION, 40, 30, rect.width(), rect.height(), 0);
        ASSERT_NE(m_hwnd, 0u);
        showWindow(m_hwnd, SW_SHOW);
        ASSERT_TRUE(pumpUntil([&] {
            return (m_xwindow = findByName(s_x, DefaultRootWindow(s_x), kCaption));
        })) << "no X window with the caption";
        g_seen.clear();
    }

    void TearDown() override {
        if (m_hwnd)
            destroyWindow(m_hwnd);
        unregisterClass("ScreenTest");
    }

    // The pixel of the real window at a client point, as the X server has it.
    unsigned long xPixel(int x, int y) {
        XImage* image = XGetImage(s_x, m_xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return ~0ul;
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    // A real pointer press at a client point of the window.
    void click(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(s_x, m_xwindow, DefaultRootWindow(s_x), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(s_x, DefaultScreen(s_x), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(s_x, 1, True, CurrentTime);
        XTestFakeButtonEvent(s_x, 1, False, CurrentTime);
        XFlush(s_x);
    }

    void pressKey(KeySym key) {
        XSetInputFocus(s_x, m_xwindow, RevertToParent, CurrentTime);
        KeyCode code = XKeysymToKeycode(s_x, key);
        XTestFakeKeyEvent(s_x, code, True, CurrentTime);
        XTestFakeKeyEvent(s_x, code, False, CurrentTime);
        XFlush(s_x);
    }

    static bool seen(std::uint32_t message, WParam wParam) {
        for (const Seen& entry : g_seen)
            if (entry.message == message && entry.wParam == wParam)
                return true;
        return false;
    }

    static inline std::string s_display;
    static inline pid_t s_server = 0;
    static inline Display* s_x = nullptr;
    Hwnd m_hwnd = 0;
    Window m_xwindow = 0;
};

TEST_F(ScreenTest, RealWindowShowsThePaintedPixels) {
    ASSERT_TRUE(pumpUntil([&] {
        return xPixel(10, 10) == 0xFF0000 && xPixel(kWidth - 10, kHeight - 10) == 0x0000FF;
    })) << std::hex
        << "left " << xPixel(10, 10) << ", right " << xPixel(kWidth - 10, kHeight - 10);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(s_x, m_xwindow, &attributes));
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
}

TEST_F(ScreenTest, RealClickArrivesAtItsClientPoint) {
    click(30, 25);
    ASSERT_TRUE(pumpUntil([] { return seen(WM_LBUTTONDOWN, MK_LBUTTON); }));
    for (const Seen& entry : g_seen)
        if (entry.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(entry.lParam & 0xFFFF, 30);
            EXPECT_EQ((entry.lParam >> 16) & 0xFFFF, 25);
        }
}

TEST_F(ScreenTest, RealKeysArriveAsKeysAndCharacters) {
    click(5, 5); // the pointer over the window, where X sends the keys
    pressKey(XK_a);
    pressKey(XK_Tab);
    pressKey(XK_Left);
    ASSERT_TRUE(pumpUntil([] { return seen(WM_KEYUP, VK_LEFT); }));
    EXPECT_TRUE(seen(WM_KEYDOWN, 'A'));
    EXPECT_TRUE(seen(WM_KEYDOWN, VK_LEFT));
    // One 'a' from the text input, none doubled by translateMessage; Tab's character from the key.
    int as = 0;
    for (const Seen& entry : g_seen)
        as += entry.message == WM_CHAR && entry.wParam == 'a';
    EXPECT_EQ(as, 1);
    EXPECT_TRUE(seen(WM_CHAR, '\t'));
}

} // namespace
