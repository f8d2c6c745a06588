// The driver library and asiohost of one Windows build (ARCUS_WINE_ARCH) under Wine 8, in a fresh
// prefix: registered by Wine's own regsvr32, found and created by the host through the system's
// registry and COM, answering as the Linux build does, unloaded once released, and its settings
// panel on Wine's user32 and gdi32 with the controls where the Linux rendering has them. And the
// conformance programs (tests/conformance) on Wine's setupapi, advapi32, user32, comctl32 and riched20.

#include "tests/conformance/verdict.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"
#include "tests/windows/control_edges.h"
#include "tests/windows/json_compare.h"
#include "tests/windows/prefix_state.h"
#include "tests/windows/wine_session.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using arcus_test::expectSameJson;
using arcus_test::registryValues;
using arcus_test::WineOutcome;
using arcus_test::WineSession;
using nlohmann::json;

// The tests expect exactly this text as the class key's default value, as the Description and in
// both name columns of the list. The last part of kAsioKey repeats it, so the two constants must
// change together.
constexpr const char* kDriverName = "Arcus 12 USB ASIO";
constexpr const char* kAsioKey = "HKLM\\SOFTWARE\\ASIO\\Arcus 12 USB ASIO";

const std::string kLinuxBin = ARCUS_LINUX_BIN;

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// GoogleTest makes a new fixture object for each test, so the session and the Linux machine folder
// are static and shared by the suite. What one test registers is still there for the next; a test
// that needs the driver calls registerDriver itself and so does not depend on the order of the
// tests.
class Wine : public ::testing::Test {
protected:
    // Runs once, before the first test. Without the environment variables the session is i686 in
    // the relative folder "wine". The Linux side gets a temporary machine folder, initialised
    // before the driver is registered in it.
    static void SetUpTestSuite() {
        const char* arch = std::getenv("ARCUS_WINE_ARCH");
        const char* dir = std::getenv("ARCUS_WINE_DIR");
        s_session = std::make_unique<WineSession>(arch ? arch : "i686", dir ? dir : "wine");
        s_linuxMachine = arcus_test::makeTempFolder("wine-linux-machine");
        linuxRun({"machine", "init", "--force"});
        linuxRun({"machine", "regsvr32", kLinuxBin + "/ARCUS12U.dll"});
    }
    // Resetting the pointer here ends the session with the suite, not during static destruction
    // after main.
    static void TearDownTestSuite() {
        s_session.reset();
        fs::remove_all(s_linuxMachine);
    }

    // A fatal failure in SetUp keeps the test body from running, so a prefix that could not be
    // made or a missing library is reported as such and not as a string of mismatches.
    void SetUp() override {
        ASSERT_TRUE(s_session->ready()) << s_session->error();
        ASSERT_TRUE(fs::is_regular_file(s_session->binFile("ARCUS12U.dll")))
            << "build the Windows programs first: scripts/windows build";
    }

    // The first element names the program, the rest are its arguments, and the machine folder goes
    // in front of them: {"asiohost", "list"} runs asiohost with --machine, the folder, then list.
    // The vector must not be empty, and the name is copied out before its element is erased.
    static arcus_test::ProgramOutcome linuxRun(std::vector<std::string> args) {
        std::string program = kLinuxBin + "/" + args.front();
        args.erase(args.begin());
        args.insert(args.begin(), {"--machine", s_linuxMachine.string()});
        ::setenv("ARCUS12_HEADLESS", "1", 1);
        return arcus_test::runProgram(program, args);
    }

    WineOutcome wine(const std::string& program, const std::vector<std::string>& args) {
        return s_session->run(program, args);
    }

    std::string dllPath() const { return arcus_test::windowsPath(s_session->binFile("ARCUS12U.dll")); }

    // Success is judged by regsvr32's message, not by its exit status. Several tests call this in
    // the same prefix, so registering over an existing registration has to work.
    void registerDriver() {
        WineOutcome registered = wine("regsvr32", {dllPath()});
        ASSERT_NE(registered.out.find("Successfully registered DLL"), std::string::npos)
            << describe(registered);
    }

    // The class identifier the Linux build registers.
    std::string clsid() {
        // A line of the list is the name, a tab, the identifier, a tab and the description. The
        // identifier with its braces has 38 characters: behind the 17 characters of kDriverName
        // the tab is at index 17 and the identifier takes 18 to 55.
        auto listed = linuxRun({"asiohost", "list"});
        std::size_t tab = listed.out.find('\t');
        return listed.out.substr(tab + 1, 38);
    }

    fs::path file(const std::string& name) const { return s_session->folder() / name; }

    static std::unique_ptr<WineSession> s_session;
    static fs::path s_linuxMachine;
};

std::unique_ptr<WineSession> Wine::s_session;
fs::path Wine::s_linuxMachine;

TEST_F(Wine, TheSystemsRegsvr32RegistersAndUnregistersTheLibrary) {
    registerDriver();
    std::string id = clsid();
    ASSERT_EQ(id.size(), 38u);
    std::string classKey = "HKCR\\CLSID\\" + id;
    auto classValues = registryValues(wine("reg", {"query", classKey}).out);
    EXPECT_EQ(classValues["(Default)"], std::string("REG_SZ\t") + kDriverName);
    auto serverValues = registryValues(wine("reg", {"query", classKey + "\\InprocServer32"}).out);
    EXPECT_EQ(serverValues["(Default)"], "REG_SZ\t" + lower(dllPath()));
    EXPECT_EQ(serverValues["ThreadingModel"], "REG_SZ\tApartment");
    auto asioValues = registryValues(wine("reg", {"query", kAsioKey}).out);
    EXPECT_EQ(asioValues["CLSID"], "REG_SZ\t" + id);
    EXPECT_EQ(asioValues["Description"], std::string("REG_SZ\t") + kDriverName);

    WineOutcome unregistered = wine("regsvr32", {"/u", dllPath()});
    EXPECT_NE(unregistered.out.find("Successfully unregistered DLL"), std::string::npos)
        << describe(unregistered);
    // An empty value list would also come from a reg that never ran, so its message is required
    // too. Both outputs are searched together, so it does not matter which stream carries it.
    for (const std::string& key : {classKey, std::string(kAsioKey)}) {
        WineOutcome gone = wine("reg", {"query", key});
        EXPECT_TRUE(registryValues(gone.out).empty()) << key << "\n" << describe(gone);
        EXPECT_NE((gone.out + gone.err).find("Unable to find"), std::string::npos) << key << "\n"
                                                                                   << describe(gone);
    }
    // Leaves the prefix with the driver registered again.
    registerDriver();
}

TEST_F(Wine, TheHostFindsTheDriverThroughTheRegistry) {
    registerDriver();
    // The whole output is compared, so a second registered driver or a stray line fails the test.
    // The expected identifier comes from the Linux build, which holds both builds to the same
    // class.
    WineOutcome listed = wine("asiohost.exe", {"list"});
    EXPECT_EQ(listed.out, std::string(kDriverName) + "\t" + clsid() + "\t" + kDriverName + "\n")
        << describe(listed);
}

TEST_F(Wine, WithoutADeviceTheDriverAnswersAsTheLinuxBuildDoes) {
    registerDriver();
    WineOutcome info = wine("asiohost.exe", {"info", "--json"});
    // With exceptions turned off, parse returns a discarded value for bad input, so the assertion
    // can show what the program printed.
    json windows = json::parse(info.out, nullptr, false);
    ASSERT_FALSE(windows.is_discarded()) << describe(info);
    auto linuxInfo = linuxRun({"asiohost", "info", "--json"});
    json linuxJson = json::parse(linuxInfo.out, nullptr, false);
    ASSERT_FALSE(linuxJson.is_discarded()) << linuxInfo.out << linuxInfo.err;
    expectSameJson(windows, linuxJson, "info");
    // What the comparison covers: a driver that answered at all.
    EXPECT_EQ(windows["name"], kDriverName);
    EXPECT_EQ(windows["channels"].size(), 4u);
}

TEST_F(Wine, BuffersStartAndStopAndTheLastReleaseLetsTheLibraryGo) {
    registerDriver();
    // The release returns a count of 0, yet the library is still loaded. DllCanUnloadNow answers 0
    // (S_OK), which permits the unload, and CoFreeUnusedLibraries then carries it out; a reference
    // left behind inside the driver would show in these last lines.
    WineOutcome probe = wine("asioprobe.exe", {clsid(), "ARCUS12U.dll"});
    EXPECT_EQ(probe.out, "CoCreateInstance: 0x00000000\n"
                         "init: 1\n"
                         "createBuffers: 0\n"
                         "buffers: yes\n"
                         "start: 0\n"
                         "stop: 0\n"
                         "bufferSwitches: 0\n"
                         "disposeBuffers: 0\n"
                         "release: 0\n"
                         "loaded: yes\n"
                         "DllCanUnloadNow: 0x00000000\n"
                         "loaded after CoFreeUnusedLibraries: no\n")
        << describe(probe);
}

TEST_F(Wine, ThePanelsPagesAndAClickOnTheAsioPageAsOnLinux) {
    registerDriver();
    // Each page shot; on the ASIO page "Relaxed" and "High" chosen from their lists; then the close.
    auto script = [](const std::string& usb, const std::string& asio, const std::string& about) {
        // Both sides get the same clicks at fixed positions and only the picture paths differ, so
        // a control moved on the panel needs new coordinates here.
        return "screenshot " + usb +
               "\nclick 200 55\nclick 138 204\nclick 98 274\nclick 405 124\nclick 365 195\n" + "screenshot " +
               asio + "\nclick 350 55\nscreenshot " + about + "\nclick 386 298\n";
    };
    const char* pages[] = {"usb", "asio", "about"};
    auto shot = [&](const char* side, const char* page) {
        return file(std::string(side) + "-" + page + ".png");
    };
    // Pictures of an earlier run may still be in the folder; without this a screenshot that was
    // not written would be compared through its old file.
    for (const char* page : pages) {
        fs::remove(shot("windows", page));
        fs::remove(shot("linux", page));
    }
    // The unnamed stream is destroyed at the end of the statement, so the script is flushed and
    // closed before the host reads it.
    std::ofstream(file("panel-windows.txt")) << script(arcus_test::windowsPath(shot("windows", "usb")),
                                                       arcus_test::windowsPath(shot("windows", "asio")),
                                                       arcus_test::windowsPath(shot("windows", "about")));
    std::ofstream(file("panel-linux.txt")) << script(
        shot("linux", "usb").string(), shot("linux", "asio").string(), shot("linux", "about").string());

    WineOutcome panel = wine(
        "asiohost.exe", {"panel", "--script", arcus_test::windowsPath(file("panel-windows.txt")), "--json"});
    json windows = json::parse(panel.out, nullptr, false);
    ASSERT_FALSE(windows.is_discarded()) << describe(panel);
    linuxRun({"machine", "regsvr32", kLinuxBin + "/ARCUS12U.dll"}); // the settings start afresh
    auto linuxPanel = linuxRun({"asiohost", "panel", "--script", file("panel-linux.txt").string(), "--json"});
    json linuxJson = json::parse(linuxPanel.out, nullptr, false);
    ASSERT_FALSE(linuxJson.is_discarded()) << linuxPanel.out << linuxPanel.err;
    expectSameJson(windows, linuxJson, "panel");
    // Equal JSON would also come from two panels that both ignored the clicks, so the chosen
    // values are checked by themselves.
    EXPECT_EQ(windows["PerformanceMode"], 5) << "the click on \"Relaxed\" stored the mode";
    EXPECT_EQ(windows["priorityClass"], "High");

    for (const char* page : pages) {
        auto onWindows = arcus_test::controlEdges(shot("windows", page));
        auto onLinux = arcus_test::controlEdges(shot("linux", page));
        ASSERT_TRUE(onWindows && onLinux) << page;
        // Two blank pictures would have equal outlines, so at least 11 runs are required.
        EXPECT_GT(onLinux->size(), 10u) << page;
        std::vector<arcus_test::EdgeRun> onlyWindows, onlyLinux;
        // set_difference gives only what the first range has beyond the second, hence one call
        // each way. Both ranges must be sorted by the order of EdgeRun.
        std::set_difference(onWindows->begin(), onWindows->end(), onLinux->begin(), onLinux->end(),
                            std::back_inserter(onlyWindows));
        std::set_difference(onLinux->begin(), onLinux->end(), onWindows->begin(), onWindows->end(),
                            std::back_inserter(onlyLinux));
        EXPECT_TRUE(onlyWindows.empty() && onlyLinux.empty())
            << page << ": " << onlyWindows.size() << " outline runs only on Windows, " << onlyLinux.size()
            << " only on Linux (" << shot("windows", page) << ", " << shot("linux", page) << ")";
    }
}

// Every answer as Windows gives it, or as Wine is recorded to depart from it, with the reason, in
// the cases' tables.
TEST_F(Wine, InfFilesReadAsWindowsReadsThem) {
    WineOutcome run = wine("conform_inf.exe", {});
    conformance::expectAnswers(run.out, "inf", true);
    // A program that gave its answers and then crashed or ran out of time has status -1 and still
    // fails here.
    EXPECT_EQ(run.status, 0) << describe(run);
}

TEST_F(Wine, TheRegistryAnswersAsWindowsAnswers) {
    WineOutcome run = wine("conform_registry.exe", {});
    conformance::expectAnswers(run.out, "registry", true);
    EXPECT_EQ(run.status, 0) << describe(run);
}

TEST_F(Wine, TheControlCasesAnswerAsTheSystemsControls) {
    WineOutcome run = wine("conform_controls.exe", {});
    conformance::expectAnswers(run.out, "controls", true);
    EXPECT_EQ(run.status, 0) << describe(run);
}

} // namespace
