// Setup.exe of the 32-bit Windows build under Wine 8, in a fresh prefix, as a user runs it from
// the unpacked package (build-windows-i686/dist in C:\Package), driven by scripts: an installation
// that fails at a file it cannot copy leaves the prefix as it was; one that succeeds copies the
// files, has Wine's regsvr32 register the driver, which asiohost.exe then finds, and writes the
// uninstall entry, whose command removes it all again once the prefix's session has restarted.
// The prefix is compared before and after, its files and its registry (`regedit /e`); the message
// boxes shown are read from Wine's trace of them.

#include "setup/messages.h"
#include "tests/windows/prefix_state.h"
#include "tests/windows/wine_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using arcus_test::PrefixState;
using arcus_test::slurp;
using arcus_test::WineOutcome;
using arcus_test::WineSession;

constexpr const char* kDriverName = "Arcus 12 USB ASIO";
constexpr const char* kEntryKey =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelvarinwerkARCUS12";
constexpr const char* kSessionManager = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager";
const char* const kPackage[] = {"ARCUS12U.dll", "ARCUS12U.inf", "ARCUS12U.sys", "Setup.exe"};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

class WineSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* arch = std::getenv("ARCUS_WINE_ARCH");
        const char* dir = std::getenv("ARCUS_WINE_DIR");
        s_session = std::make_unique<WineSession>(arch ? arch : "i686", dir ? dir : "wine-setup");
        if (!s_session->ready())
            return;
        fs::path dist = fs::path(ARCUS_SOURCE_DIR) / ("build-windows-" + s_session->arch()) / "dist";
        fs::create_directories(drive() / "Package");
        for (const char* name : kPackage)
            if (fs::exists(dist / name))
                fs::copy_file(dist / name, drive() / "Package" / name, fs::copy_options::overwrite_existing);
        s_before = arcus_test::prefixState(*s_session);
    }
    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_session->ready()) << s_session->error();
        ASSERT_TRUE(s_before.exported) << "regedit exported nothing";
        for (const char* name : kPackage)
            ASSERT_TRUE(fs::is_regular_file(drive() / "Package" / name))
                << name << ": build the Windows programs first (scripts/windows build)";
    }

    static fs::path drive() { return s_session->prefix() / "drive_c"; }

    // Setup.exe with `arguments` and a script that plays `first`, then closes whatever is in front
    // as soon as it may: each message box, and the dialog once its work is done. Wine traces the
    // boxes it shows (WINEDEBUG +msgbox).
    WineOutcome setup(const std::string& program, std::vector<std::string> arguments,
                      const std::string& first) {
        fs::path script = s_session->folder() / "setup-script.txt";
        std::ofstream out(script, std::ios::trunc);
        out << "wait 300\n" << first << "\n";
        for (int i = 0; i < 240; ++i)
            out << "wait 250\nclose\n";
        out.close();
        arguments.insert(arguments.end(), {"--script", arcus_test::windowsPath(script)});
        ::setenv("WINEDEBUG", "-all,+msgbox", 1);
        WineOutcome outcome = s_session->run(program, arguments, std::chrono::seconds(120));
        ::unsetenv("WINEDEBUG");
        return outcome;
    }

    static std::string value(const std::string& key, const std::string& name) {
        auto values = arcus_test::registryValues(s_session->run("reg", {"query", key}).out);
        auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    }

    static std::unique_ptr<WineSession> s_session;
    // The prefix with the unpacked package, before anything was installed.
    static PrefixState s_before;
};

std::unique_ptr<WineSession> WineSetup::s_session;
PrefixState WineSetup::s_before;

TEST_F(WineSetup, AnInstallationThatCannotCopyAFileLeavesThePrefixAsItWas) {
    // The program file copied last, after the registration, meets a write-protected older copy.
    fs::path folder = drive() / "windows" / "Kelvarinwerk";
    fs::create_directories(folder);
    std::ofstream(folder / "Setup.exe") << "an older Setup";
    fs::permissions(folder / "Setup.exe",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    WineOutcome installed = setup("C:\\Package\\Setup.exe", {}, "key Enter");
    EXPECT_EQ(installed.status, 1) << describe(installed);
    EXPECT_EQ(arcus_test::messageBoxTexts(installed.err),
              (std::vector<std::string>{"The file C:\\windows\\Kelvarinwerk\\Setup.exe is write protected.",
                                        setup::kMsgSetupError}))
        << describe(installed);

    EXPECT_EQ(slurp(folder / "Setup.exe"), "an older Setup");
    fs::permissions(folder / "Setup.exe", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(folder);
    // With the older copy gone again, the prefix is the one before the installation.
    EXPECT_EQ(joined(arcus_test::differences(s_before, arcus_test::prefixState(*s_session))), "")
        << "the copies, the registration and the journal are all taken back";
}

TEST_F(WineSetup, SetupInstallsThePackageAndTheStoredUninstallCommandRemovesItAgain) {
    WineOutcome installed = setup("C:\\Package\\Setup.exe", {}, "key Enter");
    ASSERT_EQ(installed.status, 0) << describe(installed);
    EXPECT_EQ(arcus_test::messageBoxTexts(installed.err),
              std::vector<std::string>{setup::kMsgSetupSuccessful});
    // The files, each where the package's layout puts it.
    const std::pair<const char*, fs::path> copies[] = {
        {"ARCUS12U.inf", drive() / "windows" / "inf" / "ARCUS12U.inf"},
        {"ARCUS12U.sys", drive() / "windows" / "system32" / "drivers" / "ARCUS12U.sys"},
        {"ARCUS12U.dll", drive() / "windows" / "Kelvarinwerk" / "ARCUS12U.dll"},
        {"Setup.exe", drive() / "windows" / "Kelvarinwerk" / "Setup.exe"}};
    for (const auto& [name, copy] : copies) {
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(slurp(copy), slurp(drive() / "Package" / name)) << copy;
    }
    // Wine's regsvr32 registered the installed library.
    std::string id = value("HKLM\\SOFTWARE\\ASIO\\Arcus 12 USB ASIO", "CLSID");
    ASSERT_EQ(id.size(), std::string("REG_SZ\t").size() + 38) << id;
    id = id.substr(7);
    EXPECT_EQ(value("HKCR\\CLSID\\" + id + "\\InprocServer32", "(Default)"),
              "REG_SZ\tc:\\windows\\kelvarinwerk\\arcus12u.dll");
    EXPECT_EQ(value(kEntryKey, "DisplayName"), "REG_SZ\tVeltrona Arcus 12 USB drivers");
    std::string command = value(kEntryKey, "UninstallString");
    EXPECT_EQ(command, "REG_SZ\tC:\\windows\\Kelvarinwerk\\Setup.exe /u /iARCUS12 /rKelvarinwerkARCUS12");
    WineOutcome listed = s_session->run("asiohost.exe", {"list"});
    EXPECT_EQ(listed.out, std::string(kDriverName) + "\t" + id + "\t" + kDriverName + "\n")
        << describe(listed);

    // The uninstall entry's command, as the system runs it; Yes to the question.
    std::istringstream words(command.substr(command.find('\t') + 1));
    std::vector<std::string> arguments{std::istream_iterator<std::string>(words), {}};
    ASSERT_EQ(arguments.size(), 4u) << command;
    std::string program = arguments.front();
    arguments.erase(arguments.begin());
    WineOutcome removed = setup(program, arguments, "key Enter");
    EXPECT_EQ(removed.status, 0) << describe(removed);
    std::vector<std::string> boxes = arcus_test::messageBoxTexts(removed.err);
    ASSERT_EQ(boxes.size(), 1u) << describe(removed);
    EXPECT_EQ(boxes[0], setup::formatMessage(setup::kMsgUninstallQuestion, "Veltrona Arcus 12 USB drivers"));
    for (const auto& [name, copy] : copies)
        EXPECT_EQ(fs::exists(copy), std::string(name) == "Setup.exe") << copy;
    EXPECT_EQ(value(kEntryKey, "UninstallString"), "");
    listed = s_session->run("asiohost.exe", {"list"});
    EXPECT_EQ(listed.out, "") << describe(listed);
    // The running program and its folder go at the restart.
    std::string pending = value(kSessionManager, "PendingFileRenameOperations");
    EXPECT_NE(pending.find("C:\\windows\\Kelvarinwerk\\Setup.exe"), std::string::npos) << pending;

    ASSERT_TRUE(s_session->restart());
    EXPECT_EQ(joined(arcus_test::differences(s_before, arcus_test::prefixState(*s_session))), "");
}

} // namespace
