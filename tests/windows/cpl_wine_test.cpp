// Arcus12Cpl.exe of the 32-bit Windows build under Wine 8, in a fresh prefix without a device, as
// a user meets it: one instance at a time, the sheet in its skinned colours as the Linux build
// paints it, the notification-area icon hiding and showing it, and a colour chosen in the colour
// settings through the system's colour chooser, stored under HKCU and applied to the sheet.

#include "tests/support/program.h"
#include "tests/support/temp_machine.h"
#include "tests/windows/prefix_state.h"
#include "tests/windows/wine_session.h"

#include "platform/gdi/image_file.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using arcus_test::WineOutcome;
using arcus_test::WineSession;

constexpr const char* kSettingsKey = "HKCU\\Software\\Veltrona Electronic GmbH\\Arcus 12\\ControlPanel";
// The Misc page's "Color Settings", the colour settings' "Background" picker and their OK.
constexpr const char* kOpenColorSettings = "command 1048";
constexpr const char* kBackgroundPicker = "command 21866";
constexpr const char* kOk = "command 1";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A screenshot's pixels (0xBBGGRR), row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

std::optional<Picture> load(const fs::path& png) {
    platform::GdiHandle bitmap = platform::loadImageFile(png);
    if (!bitmap)
        return std::nullopt;
    std::shared_ptr<platform::Surface> surface = platform::bitmapSurface(bitmap);
    std::optional<Picture> picture;
    if (surface) {
        picture = Picture{surface->width(), surface->height(), {}};
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x)
                picture->pixels.push_back(surface->pixel(x, y));
    }
    surface.reset();
    platform::deleteObject(bitmap);
    return picture;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// The share of the area both pictures cover whose pixels are within `tolerance` of each other.
double sameShare(const Picture& a, const Picture& b, int tolerance) {
    int width = std::min(a.width, b.width), height = std::min(a.height, b.height);
    long same = 0, all = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++all)
            same += channelDistance(a.at(x, y), b.at(x, y)) <= tolerance;
    return all ? double(same) / double(all) : 0.0;
}

class WineCpl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* arch = std::getenv("ARCUS_WINE_ARCH");
        const char* dir = std::getenv("ARCUS_WINE_DIR");
        s_session = std::make_unique<WineSession>(arch ? arch : "i686", dir ? dir : "wine-cpl");
        // The system's property sheet lays its pages out in "MS Shell Dlg", which Windows XP takes
        // as "MS Sans Serif", the pages' own font; Wine's prefix takes Tahoma, whose smaller dialog
        // units leave the pages too little room.
        if (s_session->ready())
            s_session->run("reg",
                           {"add", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                            "/v", "MS Shell Dlg", "/t", "REG_SZ", "/d", "MS Sans Serif", "/f"});
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_session->ready()) << s_session->error();
        ASSERT_TRUE(fs::is_regular_file(s_session->binFile("Arcus12Cpl.exe")))
            << "build the Windows programs first: scripts/windows build";
    }

    // The program with a script of `steps`, then a close of what is in front.
    static WineOutcome cpl(const std::string& name, const std::string& steps) {
        fs::path script = s_session->folder() / (name + ".txt");
        std::ofstream(script, std::ios::trunc) << "wait 300\n" << steps << "close\n";
        return s_session->run("Arcus12Cpl.exe", {"--script", arcus_test::windowsPath(script)},
                              std::chrono::seconds(120));
    }

    static std::string shot(const std::string& name) {
        return "screenshot " + arcus_test::windowsPath(file(name)) + "\n";
    }
    static fs::path file(const std::string& name) { return s_session->folder() / name; }

    static std::string value(const std::string& name) {
        auto values = arcus_test::registryValues(s_session->run("reg", {"query", kSettingsKey}).out);
        auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    }

    static std::unique_ptr<WineSession> s_session;
};

std::unique_ptr<WineSession> WineCpl::s_session;

TEST_F(WineCpl, ItOpensOnTheMiscPageInTheSkinnedLookAndTheIconHidesAndShowsIt) {
    fs::remove(file("wine-misc.png"));
    // A click on the Misc tab first: the focus on the tabs, as the Linux rendering has it.
    WineOutcome outcome = cpl("misc", "click 208 22\nwait 300\n" + shot("wine-misc.png") +
                                          "tray left\nwait 300\ntray left\nwait 300\n");
    auto lines = linesOf(outcome.out);
    EXPECT_TRUE(has(lines, "caption \"ARCUS 12 - No device\"")) << describe(outcome);
    EXPECT_TRUE(has(lines, "page 3 \"Misc\"")) << "the Misc page, made with its rich text";
    std::vector<std::string> visibility;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(visibility),
                 [](const std::string& line) { return line == "shown" || line == "hidden"; });
    EXPECT_EQ(visibility, (std::vector<std::string>{"shown", "hidden", "shown", "hidden"}))
        << "shown, hidden and shown again from the icon, hidden by the close";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "result 1");

    // The same page of the Linux build, in a fresh machine without a device.
    arcus_test::TempMachine machine;
    fs::path linuxShot = s_session->folder() / "linux-misc.png";
    fs::remove(linuxShot);
    std::ofstream(s_session->folder() / "linux-misc.txt")
        << "wait 300\nclick 208 22\nwait 300\nscreenshot " << linuxShot.string() << "\nclose\n";
    ::setenv("ARCUS12_HEADLESS", "1", 1);
    arcus_test::runProgram(std::string(ARCUS_LINUX_BIN) + "/Arcus12Cpl",
                           {"--machine", machine.folder().string(), "--script",
                            (s_session->folder() / "linux-misc.txt").string()});
    auto onWindows = load(file("wine-misc.png"));
    auto onLinux = load(linuxShot);
    ASSERT_TRUE(onWindows && onLinux);
    // The whole sheet, its Color Settings button at the foot of the Misc page too.
    EXPECT_GT(onWindows->width, 500);
    EXPECT_GT(onWindows->height, 330);
    // The gradients, frames and colours of the skin where both pictures have the sheet; text of
    // other widths and the system's lines differ.
    EXPECT_GT(sameShare(*onWindows, *onLinux, 24), 0.8) << file("wine-misc.png") << ", " << linuxShot;
}

TEST_F(WineCpl, ASecondStartWhileOneRunsEndsWithoutAWindow) {
    auto first = std::async(std::launch::async, [] { return cpl("first", "wait 8000\n"); });
    std::this_thread::sleep_for(std::chrono::seconds(4));
    WineOutcome second = cpl("second", "");
    WineOutcome running = first.get();
    EXPECT_TRUE(has(linesOf(running.out), "shown")) << describe(running);
    EXPECT_EQ(second.out, "") << describe(second);
    EXPECT_EQ(second.status, 0) << describe(second);
}

TEST_F(WineCpl, AColourChosenInTheColourSettingsIsStoredAndApplied) {
    fs::remove(file("before.png"));
    fs::remove(file("after.png"));
    WineOutcome outcome =
        cpl("colours", shot("before.png") + kOpenColorSettings + "\nwait 500\n" + kBackgroundPicker +
                           "\ncolor 10 20 30\nwait 500\n" + kOk + "\nwait 500\n" + shot("after.png"));
    EXPECT_EQ(linesOf(outcome.out).back(), "result 1") << describe(outcome);
    EXPECT_EQ(value("ColBgrd"), "REG_DWORD\t0x1e140a") << "red 10, green 20, blue 30";
    auto before = load(file("before.png"));
    auto after = load(file("after.png"));
    ASSERT_TRUE(before && after) << describe(outcome);
    // The sheet's own background, right of its tabs, nears the colour chosen.
    const std::uint32_t chosen = 0x1E140A;
    for (int y : {4, 12}) {
        int x = before->width - 12;
        EXPECT_LT(channelDistance(after->at(x, y), chosen), channelDistance(before->at(x, y), chosen))
            << "at " << x << "," << y << ": " << std::hex << before->at(x, y) << " then " << after->at(x, y);
    }
}

} // namespace
