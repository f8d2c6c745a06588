// The application object: a start that says no ends the program through ExitInstance at once; a
// main window that goes ends Run's loop, before any idle step when the program spent its life in
// a modal loop; idle steps run while the loop waits.

#include "framework/application.h"
#include "framework/window.h"

#include "tests/support/window_steps.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace platform;

namespace {

class App : public CApplication {
public:
    App() : CApplication("App") {}
    bool InitInstance() override {
        if (!start)
            return false;
        main.Create(0, nullptr, "main", WS_POPUP, {0, 0, 10, 10}, 0);
        SetMainWnd(&main);
        if (modal)
            main.DestroyWindow();
        return true;
    }
    int ExitInstance() override { return ++exits == 1 ? 3 : 99; }
    bool OnIdle(long count) override {
        idleCounts.push_back(count);
        if (idleCounts.size() == 2)
            main.DestroyWindow();
        return count == 0;
    }
    bool start = true;
    bool modal = false;
    CWindow main;
    int exits = 0;
    std::vector<long> idleCounts;
};

TEST(Application, AStartThatSaysNoEndsThroughExitAtOnce) {
    App app;
    app.start = false;
    EXPECT_EQ(runApplication(app), 3);
    EXPECT_EQ(app.exits, 1);
    EXPECT_TRUE(app.idleCounts.empty());
    EXPECT_EQ(CApplication::current(), &app);
}

TEST(Application, TheMainWindowGoneEndsTheLoopWithoutAnIdleStepAfterIt) {
    App app;
    app.modal = true;
    EXPECT_EQ(runApplication(app), 3);
    EXPECT_TRUE(app.idleCounts.empty()) << "the quit was waiting";
    EXPECT_EQ(app.GetMainWnd(), nullptr);
}

TEST(Application, IdleStepsRunWhileTheLoopWaits) {
    App app;
    EXPECT_EQ(runApplication(app), 3);
    EXPECT_EQ(app.idleCounts, (std::vector<long>{0, 1})) << "more asked for once, then the window went";
}

} // namespace
