/*
 * Checks what Uninstaller deletes, keeps, schedules and restores on a simulated machine where the
 * package has really been installed. SetUp installs, attaches the interface and clears the message
 * boxes; a test then adds its own files or devices, calls uninstall() and inspects the drive, the
 * registry, the device tree and the pending moves. Statuses gather in the shared sink, and the
 * restart flag of the latest run is left in rebootNeeded. The cases are a sole package, two
 * packages sharing a folder, OEM copies of the INF, a repeated run, and a failing run that must
 * leave the machine as it was.
 */
#include "platform/devices/devicetree.h"
#include "platform/files/files.h"
#include "platform/files/pendingmoves.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "platform/registry/tree.h"
#include "setup/devicefinder.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "setup/uninstaller.h"
#include "sim/world/world_link.h"
#include "sim/world/world_store.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace setup;
using namespace setup_test;

namespace {

// Ends in a backslash so that file names can be appended directly; the pending moves name the
// folder without it, so the tests spell that path out.
const std::string kInstall = "C:\\WINDOWS\\Kelvarinwerk\\";
const std::string kEntry = std::string(kUninstallKey) + "\\KelvarinwerkARCUS12";
const std::string kDeviceClasses = "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\";

bool keyExists(const std::string& path) {
    platform::registry::Key key = nullptr;
    // Failure to open counts as absent, whatever the reason; a key that does open is closed again
    // at once.
    if (platform::registry::openKey(platform::registry::HKEY_LOCAL_MACHINE, path, &key) !=
        platform::registry::kSuccess)
        return false;
    platform::registry::closeKey(key);
    return true;
}

// A device of the MME adapter's interface class, as its own driver would have it.
std::uint32_t plugMmeAdapter() {
    // Tests that need the adapter plug it in themselves and keep the returned instance for
    // nodeExists or removeNode.
    platform::devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_1D3A&PID_0401&MI_00";
    d.service = "kzusbmm3";
    d.interfaces = {{kMmeAdapterInterfaceClass, "", false}};
    return platform::devices::addDevice(d).value();
}

// A machine after a successful installation of the package, the interface plugged in; the
// uninstaller starts from the installed copy of the program, as the uninstall entry runs it.
class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::devices::startKernel();
        installThePackage();
        // A fatal assertion inside installThePackage returns only from that function, so SetUp has
        // to stop here itself rather than attach a device to a half-installed machine.
        if (HasFatalFailure())
            return;
        auto attached = sim::world::attach(machine.machine(), "arcus12", 5);
        ASSERT_FALSE(attached.isError());
        device = attached.value().instance;
        sim::world::syncNow();
        ASSERT_TRUE(platform::devices::nodeExists(device));
        ASSERT_TRUE(keyExists(kDeviceClasses + classKeyName(kAudioDriverInterfaceClass)));
        // Boxes from the installation are dropped, so shownTexts() reports those of the uninstall
        // alone.
        platform::clearMessageBoxes();
    }
    // Runs DoUninstall; whether it finished.
    bool uninstall(const PackageInfo& package = *LookupPackage()) {
        Uninstaller uninstaller(sink, kInstall + "Setup.exe", package);
        uninstaller.DoUninstall();
        // Copied out because the Uninstaller ends with this call, while tests look at the flag
        // afterwards.
        rebootNeeded = uninstaller.rebootNeeded();
        return uninstaller.finished();
    }
    std::vector<std::string> scheduled() {
        std::vector<std::string> paths;
        // Held in a named variable so that whatever value() refers to lives through the loop.
        auto moves = platform::pendingMoves();
        for (const auto& move : moves.value())
            paths.push_back(move.from);
        return paths;
    }

    // Declared first, so the machine is there before SetUp installs into it and is destroyed after
    // the other members.
    arcus_test::TempMachine machine{{}, true};
    RecordingSink sink;
    std::uint32_t device = 0;
    bool rebootNeeded = false;
};

TEST_F(UninstallerTest, TheOnlyPackageTakesEverythingAndLeavesItsProgramForTheRestart) {
    std::uint32_t adapter = plugMmeAdapter();
    ASSERT_TRUE(uninstall());
    EXPECT_TRUE(shownTexts().empty());
    for (const std::string& path :
         std::vector<std::string>{"C:\\WINDOWS\\inf\\ARCUS12U.inf", "C:\\WINDOWS\\inf\\ARCUS12U.PNF",
                                  "C:\\WINDOWS\\System32\\Drivers\\ARCUS12U.sys", kInstall + "ARCUS12U.dll"})
        EXPECT_FALSE(exists(path)) << path;
    EXPECT_EQ(registryString("SOFTWARE\\ASIO\\Arcus 12 USB ASIO", "Description"), "") << "unregistered";
    EXPECT_FALSE(keyExists("SOFTWARE\\ASIO")) << "the installation made it, and nothing else is in it";
    EXPECT_FALSE(keyExists(kEntry));
    EXPECT_FALSE(platform::devices::nodeExists(device));
    EXPECT_FALSE(platform::devices::nodeExists(adapter))
        << "the family's MME adapter goes with the last package";
    EXPECT_FALSE(keyExists(kDeviceClasses + classKeyName(kAudioDriverInterfaceClass)));
    std::vector<platform::registry::TreeKey> classes;
    // The constant's trailing backslash is cut off to give the path of the parent key itself.
    ASSERT_EQ(platform::registry::readTree(platform::registry::HKEY_LOCAL_MACHINE,
                                           kDeviceClasses.substr(0, kDeviceClasses.size() - 1), &classes),
              0);
    EXPECT_EQ(classes.size(), 1u) << "the removed devices' interfaces of other classes go with them";
    EXPECT_TRUE(rebootNeeded);
    // Order counts in this comparison: the program has to go before the folder that holds it.
    EXPECT_EQ(scheduled(), (std::vector<std::string>{kInstall + "Setup.exe", "C:\\WINDOWS\\Kelvarinwerk"}));
    EXPECT_TRUE(exists(kInstall + "Setup.exe")) << "until the restart";
    // The USB message is the last one, so the MME message looked for next was sent before it.
    EXPECT_EQ(sink.statuses.back(), kMsgRemovingUsb);
    EXPECT_NE(std::find(sink.statuses.begin(), sink.statuses.end(), kMsgRemovingMme), sink.statuses.end());
}

TEST_F(UninstallerTest, AnotherPackageOfTheFamilyKeepsTheSharedFilesDevicesAndFolder) {
    // A Tarvo package installed beside this one shares the family's MME adapter.
    const PackageInfo& tarvo = *LookupPackage("TARVO4");
    std::filesystem::copy_file(ARCUS_FAMILY_DRIVER, hostPath(kInstall + "TARVO4U.dll"));
    // Only the presence of these files is checked later, so one byte of content will do.
    for (const char* name : {"TARVO4U.inf", "kzusbmm3.inf"})
        writeFile(std::string("C:\\WINDOWS\\inf\\") + name, "x");
    for (const char* name : {"TARVO4U.sys", "kzusbmm3.sys"})
        writeFile(std::string("C:\\WINDOWS\\System32\\Drivers\\") + name, "x");
    std::uint32_t adapter = plugMmeAdapter();
    ASSERT_TRUE(uninstall(tarvo));
    EXPECT_FALSE(exists("C:\\WINDOWS\\inf\\TARVO4U.inf"));
    EXPECT_FALSE(exists("C:\\WINDOWS\\System32\\Drivers\\TARVO4U.sys"));
    EXPECT_TRUE(exists("C:\\WINDOWS\\inf\\kzusbmm3.inf"));
    EXPECT_TRUE(exists("C:\\WINDOWS\\System32\\Drivers\\kzusbmm3.sys"));
    EXPECT_TRUE(platform::devices::nodeExists(adapter));
    // ARCUS12U.dll is still in the folder, so neither the program nor the folder may be put up for
    // removal at the restart.
    EXPECT_TRUE(scheduled().empty());
    EXPECT_TRUE(exists(kInstall + "ARCUS12U.dll"));
    platform::devices::removeNode(adapter);
}

TEST_F(UninstallerTest, TheLastPackageOfTheFamilyTakesTheSharedFilesToo) {
    const PackageInfo& tarvo = *LookupPackage("TARVO4");
    // Removing this driver is what turns the previous test's outcome around. The test leaves any
    // ARCUS12U .inf and .sys alone and still expects the shared files to go, so the drivers in the
    // install folder decide, not the files under WINDOWS.
    platform::deleteFile(kInstall + "ARCUS12U.dll");
    std::filesystem::copy_file(ARCUS_FAMILY_DRIVER,
                               hostPath(kInstall + "TARVO4U.dll")); // the only driver left
    for (const char* name : {"TARVO4U.inf", "kzusbmm3.inf"})
        writeFile(std::string("C:\\WINDOWS\\inf\\") + name, "x");
    for (const char* name : {"TARVO4U.sys", "kzusbmm3.sys"})
        writeFile(std::string("C:\\WINDOWS\\System32\\Drivers\\") + name, "x");
    ASSERT_TRUE(uninstall(tarvo));
    for (const char* path : {"C:\\WINDOWS\\inf\\kzusbmm3.inf", "C:\\WINDOWS\\System32\\Drivers\\kzusbmm3.sys",
                             "C:\\WINDOWS\\inf\\TARVO4U.inf"})
        EXPECT_FALSE(exists(path)) << path;
    EXPECT_EQ(scheduled().size(), 2u);
}

TEST_F(UninstallerTest, OemCopiesThatNameThePackagesInfGoWithTheirPrecompiledForms) {
    std::string naming = "; copied by Windows from ARCUS12U.inf\n[Version]\n";
    std::string late =
        std::string(kOemSearchBytes - 1 - 12, ' ') + "ARCUS12U.inf"; // ends at the last character read
    std::string tooLate = std::string(kOemSearchBytes, ' ') + "ARCUS12U.inf";
    // OEM7 shows that the file's own name may be in upper case, while oem4 shows that the text
    // must match in case: arcus12u.inf does not count. With N for kOemSearchBytes, the name in
    // OEM7 takes offsets N-13 to N-2, and the one in oem5 starts at N, beyond what is searched.
    const std::pair<const char*, std::string> oems[] = {
        {"oem3", naming},           {"OEM7", late}, {"oem4", "; from arcus12u.inf\n"}, {"oem5", tooLate},
        {"oem6", "\0ARCUS12U.inf"},
    };
    for (const auto& [name, text] : oems) {
        writeFile(std::string("C:\\WINDOWS\\inf\\") + name + ".inf", text);
        writeFile(std::string("C:\\WINDOWS\\inf\\") + name + ".pnf", "precompiled");
    }
    // The table's string was built from a C literal and so stopped at the leading zero. Here the
    // length is given, 13 for the zero and the twelve characters of the name, so the name really
    // is in the file, behind a zero byte, and the file is still expected to stay.
    writeFile("C:\\WINDOWS\\inf\\oem6.inf", std::string("\0ARCUS12U.inf", 13));
    ASSERT_TRUE(uninstall());
    for (const char* gone : {"oem3.inf", "oem3.pnf", "OEM7.inf", "OEM7.pnf"})
        EXPECT_FALSE(exists(std::string("C:\\WINDOWS\\inf\\") + gone)) << gone;
    for (const char* kept : {"oem4.inf", "oem4.pnf", "oem5.inf", "oem5.pnf", "oem6.inf"})
        EXPECT_TRUE(exists(std::string("C:\\WINDOWS\\inf\\") + kept)) << kept;
}

TEST_F(UninstallerTest, ASecondUninstallFindsNothingToDo) {
    ASSERT_TRUE(uninstall());
    sink.statuses.clear();
    // Taken after the first run, so the program and folder waiting for the restart are included,
    // and a change made by the second run would show.
    std::string drive = driveListing(), registry = registryExport();
    ASSERT_TRUE(uninstall());
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_EQ(driveListing(), drive) << "every deletion found its file gone";
    // No package left in the folder: the program and the folder are asked for again, so a restart
    // is needed all the same (message 29, not 30); they are on the list once, not twice.
    EXPECT_TRUE(rebootNeeded);
    EXPECT_EQ(scheduled(), (std::vector<std::string>{kInstall + "Setup.exe", "C:\\WINDOWS\\Kelvarinwerk"}));
    EXPECT_EQ(registryExport(), registry);
    // After the restart has done them, they are asked for anew.
    platform::forgetPendingMoves().value();
    ASSERT_TRUE(uninstall());
    EXPECT_EQ(scheduled().size(), 2u);
}

TEST_F(UninstallerTest, AFailureRestoresEverythingAndKeepsTheEntry) {
    platform::setFileAttributes(kInstall + "ARCUS12U.dll", platform::FILE_ATTRIBUTE_READONLY);
    // The snapshot follows the attribute change, and driveListing prints attributes, so the
    // read-only mark must also survive the rollback.
    std::string drive = driveListing(), registry = registryExport();
    EXPECT_FALSE(uninstall());
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"The file " + kInstall + "ARCUS12U.dll is write protected."});
    EXPECT_EQ(driveListing(), drive);
    // The uninstall entry is part of the exported registry, so an equal export also shows that it
    // was kept or put back.
    EXPECT_EQ(registryExport(), registry);
    EXPECT_TRUE(platform::devices::nodeExists(device));
    EXPECT_TRUE(scheduled().empty());
    EXPECT_FALSE(rebootNeeded);
}

} // namespace
