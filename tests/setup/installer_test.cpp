/*
 * Runs the installer without its dialog, on temporary machines, and checks the files, registry,
 * device nodes and message boxes it leaves. A RecordingSink stands where the dialog would and
 * collects status lines and results. The order is that of the real program: Initialise reads the
 * INF files and asks about installed drivers, and DoInstall follows if it succeeds. Refusals are
 * checked by comparing listings of the drive and registry from before and after. Further tests
 * cover the matching of devices to hardware ids and the restart request on several Windows
 * versions.
 */
#include "platform/devices/devicetree.h"
#include "platform/files/files.h"
#include "platform/files/findfile.h"
#include "platform/machine/attached_devices.h"
#include "platform/messagebox/messagebox.h"
#include "platform/process/shutdown.h"
#include "setup/devicefinder.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "sim/world/world_link.h"
#include "sim/world/world_store.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace setup;
using namespace setup_test;
using platform::MessageBoxAnswer;

namespace {

// The same class GUID that the INF text in this file's withModels carries, here in binary form for
// FindDevice.
const platform::Guid kMedia = {0x4D36E96C, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
// A class other than the INF's, for the case where the hardware id matches and the device must
// still be passed over.
const platform::Guid kUsbClass = {
    0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The key's last part is also the /r argument of the uninstall command checked below.
const std::string kEntry = std::string(kUninstallKey) + "\\KelvarinwerkARCUS12";

// Counts through the host's view of the machine's folder, so a machine must be alive. Subfolders
// count as one entry each, and a folder that does not exist throws, which fails the test.
std::size_t temporaryFiles() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(hostPath("C:\\WINDOWS\\TEMP")))
        ++n;
    return n;
}

// Initialises and installs as the dialog does; whether it finished.
bool installWith(RecordingSink& sink, const std::string& module, bool* rebootNeeded = nullptr) {
    // The installer is local, so its backups and journal are gone by the time this returns; a test
    // that wants to see them must hold an Installer itself. If Initialise fails, rebootNeeded is
    // left as it was, so callers set it beforehand.
    Installer installer(sink, module);
    if (!installer.Initialise())
        return false;
    installer.DoInstall();
    if (rebootNeeded)
        *rebootNeeded = installer.rebootNeeded();
    return installer.finished();
}

// A bare machine, as a user starts Setup in it.
class InstallerTest : public ::testing::Test {
protected:
    explicit InstallerTest(bool bare = true) : machine({}, bare) {}
    bool install(const std::string& module) { return installWith(sink, module, &rebootNeeded); }

    // One sink serves all installations of a test, so its statuses and results add up; a test that
    // needs them apart makes its own.
    arcus_test::TempMachine machine;
    RecordingSink sink;
    bool rebootNeeded = false;
};

// A machine whose kernel audio driver is installed already, with the interface plugged in.
class InstalledMachine : public InstallerTest {
protected:
    InstalledMachine() : InstallerTest(false) {}
    void SetUp() override {
        // The kernel runs before the device is attached, and syncNow then brings the attachment
        // into the device tree. The node has the attached instance's number, which is why
        // nodeExists can take it. A failed assertion here keeps the test's body from running.
        platform::devices::startKernel();
        auto attached = sim::world::attach(machine.machine(), "arcus12", 5);
        ASSERT_FALSE(attached.isError());
        device = attached.value().instance;
        sim::world::syncNow();
        ASSERT_TRUE(platform::devices::nodeExists(device));
    }
    std::uint32_t device = 0;
};

TEST(Installer, InstallsThePackageUnderTheNameItWasStartedWith) {
    // Each name gets a machine of its own, so files and registry entries of the first round cannot
    // satisfy the checks of the second. That is why this test does without the fixture.
    for (const std::string program : {"Setup.exe", "Arcus Setup.exe"}) {
        SCOPED_TRACE(program);
        arcus_test::TempMachine machine({}, true);
        RecordingSink sink;
        bool rebootNeeded = false;
        ASSERT_TRUE(installWith(sink, layPackage(kPackage, program), &rebootNeeded))
            << testing::PrintToString(shownTexts());
        EXPECT_TRUE(shownTexts().empty());
        for (const std::string& file : std::vector<std::string>{
                 "C:\\WINDOWS\\inf\\ARCUS12U.inf", "C:\\WINDOWS\\System32\\Drivers\\ARCUS12U.sys",
                 "C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll", "C:\\WINDOWS\\Kelvarinwerk\\" + program})
            EXPECT_TRUE(exists(file)) << file;
        EXPECT_TRUE(exists("C:\\WINDOWS\\inf\\ARCUS12U.PNF")) << "Windows searched its INF files again";
        EXPECT_TRUE(rebootNeeded);
        EXPECT_EQ(registryString("SOFTWARE\\ASIO\\Arcus 12 USB ASIO", "Description"), "Arcus 12 USB ASIO");
        EXPECT_EQ(registryString(kEntry, "DisplayName"), "Veltrona Arcus 12 USB drivers");
        // The last four characters, the extension, are cut and written again with the arguments:
        // "Arcus Setup.exe" becomes "Arcus Setup" and then "Arcus Setup.exe /u" and so on. The
        // uninstaller must be registered under the name it was copied as.
        EXPECT_EQ(registryString(kEntry, "UninstallString"), "C:\\WINDOWS\\Kelvarinwerk\\" +
                                                                 program.substr(0, program.size() - 4) +
                                                                 ".exe /u /iARCUS12 /rKelvarinwerkARCUS12");
        // Stops here when there are too few lines, since size() - 2 would otherwise wrap around
        // and index far outside the vector.
        ASSERT_GE(sink.statuses.size(), 2u);
        EXPECT_EQ(sink.statuses[sink.statuses.size() - 2], "Rebuilding Driver Database.");
        EXPECT_EQ(sink.statuses.back(), "Register Uninstaller.");
        EXPECT_EQ(temporaryFiles(), 0u);
    }
}

TEST_F(InstallerTest, ASecondInstallationReplacesEachFileWithABackup) {
    std::string module = layPackage();
    ASSERT_TRUE(install(module));
    platform::setFileAttributes("C:\\WINDOWS\\inf\\ARCUS12U.inf", platform::FILE_ATTRIBUTE_NORMAL);
    // Contents that differ from the package's, so the comparison below proves that the file was
    // replaced and not merely left in place.
    writeFile("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll", "an older driver");
    {
        // The block keeps this installer alive while the temporary files are counted. The first
        // installation's are gone already, so the five are this one's: four backups and a journal.
        Installer again(sink, module);
        ASSERT_TRUE(again.Initialise());
        again.DoInstall();
        ASSERT_TRUE(again.finished());
        EXPECT_EQ(temporaryFiles(), 5u)
            << "the INF, the driver file, the DLL and the program, and the journal";
        EXPECT_EQ(readFile("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll"), readFile("C:\\Package\\ARCUS12U.dll"));
    }
    EXPECT_EQ(temporaryFiles(), 0u) << "the backups go with the dialog";
    EXPECT_EQ(registryString(kEntry, "UninstallString"),
              "C:\\WINDOWS\\Kelvarinwerk\\Setup.exe /u /iARCUS12 /rKelvarinwerkARCUS12");
}

TEST_F(InstallerTest, InfFilesThatCannotBeReadEndTheSetupBeforeAnythingChanged) {
    std::string models;
    // Builds a readable INF with the given number of models, on which the cases below make one
    // change each. The product ids count up from 1000, so no two models share a hardware id: two
    // models give PID_1000 and PID_1001.
    auto withModels = [](int count) {
        std::string inf =
            "[Version]\nSignature=\"$Windows NT$\"\nClass=MEDIA\nClassGUID={4d36e96c-e325-11ce-bfc1-"
            "08002be10318}\nProvider=P\nDriverVer=01/01/2005,1.0\n[Manufacturer]\nM=Models\n[Models]\n";
        for (int i = 0; i < count; ++i)
            inf += "Device" + std::to_string(i) + " = Install, USB\\VID_1D2A&PID_" +
                   std::to_string(1000 + i) + "\n";
        return inf;
    };
    const char* unreadable =
        "An error occured while processing file C:\\Package\\ARCUS12U.inf. Setup will abort.";
    const char* corrupt =
        "The file C:\\Package\\ARCUS12U.inf seems to be corrupt. Unpack the Setup again and restart.";
    struct Case {
        const char* what;
        std::string text; // "" with `remove`: the file is missing
        bool remove;
        const char* message; // null: it reads
    };
    // The pair of 100 and 101 models pins the limit exactly. The huge file is a valid INF followed
    // by 9 MiB of semicolons, which is one long comment, so its size alone must get it refused.
    // The damaged one is given its length of 16 because it contains zero bytes that would
    // otherwise end it early.
    const Case cases[] = {
        {"missing", "", true, unreadable},
        {"empty", "", false, unreadable},
        {"damaged", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false, unreadable},
        {"huge", withModels(1) + std::string(9 * 1024 * 1024, ';'), false, unreadable},
        {"no class", withModels(1).replace(withModels(1).find("Class=MEDIA\n"), 12, ""), false, unreadable},
        {"a model without a hardware id", withModels(1) + "Other = Install\n", false, unreadable},
        {"a model with an empty hardware id", withModels(1) + "Other = Install, \"\"\n", false, unreadable},
        {"100 models", withModels(100), false, nullptr},
        {"101 models", withModels(101), false, corrupt},
        {"a thousand models", withModels(1000), false, corrupt},
    };
    std::string module = layPackage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove)
            platform::deleteFile("C:\\Package\\ARCUS12U.inf");
        else
            writeFile("C:\\Package\\ARCUS12U.inf", c.text);
        // Forgets the box of the case before, so that shownTexts holds this case's message alone.
        platform::clearMessageBoxes();
        // Taken after the INF was changed or deleted, so any difference found later comes from
        // Initialise.
        std::string drive = driveListing(), registry = registryExport();
        RecordingSink fresh;
        Installer installer(fresh, module);
        EXPECT_EQ(installer.Initialise(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(shownTexts(), std::vector<std::string>{c.message});
            // An error reports -1 and then -2, whereas a No to the question about installed
            // drivers reports -2 alone.
            EXPECT_EQ(fresh.results, (std::vector<int>{-1, -2}));
            EXPECT_TRUE(installer.error());
        } else {
            EXPECT_EQ(installer.infs().at(0).models.size(), 100u);
            // DriverVer reads "01/01/2005,1.0"; the version is the part after the comma, without
            // the date.
            EXPECT_EQ(installer.infs()[0].driverVersion, "1.0");
            // The section's name comes from the right side of the manufacturer's line, "M=Models".
            EXPECT_EQ(installer.infs()[0].modelsSection, "Models");
        }
        EXPECT_EQ(driveListing(), drive);
        EXPECT_EQ(registryExport(), registry);
    }
}

TEST_F(InstallerTest, ADeviceCountsWhenItsInstanceIdBeginsWithAHardwareIdInAnyCaseAndItsClassIsTheInfs) {
    struct Case {
        const char* deviceId;
        platform::Guid deviceClass;
        const char* modelId;
        bool found;
    };
    const Case cases[] = {
        {"USB\\VID_1D2A&PID_0014", kMedia, "USB\\VID_1D2A&PID_0014", true},
        {"usb\\vid_1d2a&pid_0014", kMedia, "USB\\VID_1D2A&PID_0014", true},
        {"USB\\VID_1D2A&PID_0014", kMedia, "Usb\\Vid_1d2a", true}, // a prefix
        {"USB\\VID_1D2A&PID_0014", kUsbClass, "USB\\VID_1D2A&PID_0014", false},
        {"USB\\VID_1D2A&PID_0015", kMedia, "USB\\VID_1D2A&PID_0014", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.deviceId) + " / " + c.modelId);
        platform::devices::DeviceDescription d;
        d.hardwareId = c.deviceId;
        d.service = "installed-by-hand";
        d.setupClassGuid = c.deviceClass;
        auto devInst = platform::devices::addDevice(d);
        ASSERT_FALSE(devInst.isError());
        // Asks for all classes, so the device of the other class is in the list too and FindDevice
        // has to reject it itself. The list is made after addDevice, as it holds the devices
        // present when it was made.
        platform::HDEVINFO list = platform::setupDiGetClassDevs(nullptr, platform::DIGCF_ALLCLASSES);
        EXPECT_EQ(FindDevice(list, kMedia, c.modelId, false).found, c.found);
        // The last argument turns the search into a removal. The same list is used again
        // afterwards, so the third search meets an entry whose device is gone.
        FoundDevice removed = FindDevice(list, kMedia, c.modelId, true);
        EXPECT_EQ(removed.removed, c.found);
        EXPECT_EQ(platform::devices::nodeExists(devInst.value()), !c.found);
        EXPECT_FALSE(FindDevice(list, kMedia, c.modelId, false).found) << "a removed device is passed over";
        platform::setupDiDestroyDeviceInfoList(list);
        // A device that did not match is still there and would show up in the next case's list.
        // For one that FindDevice removed this has nothing left to do, and the result is not
        // checked.
        platform::devices::removeNode(devInst.value());
    }
}

TEST_F(InstalledMachine, NoToTheQuestionChangesNothing) {
    std::string module = layPackage();
    // The package is laid first, so its own files do not count as a change.
    std::string drive = driveListing(), registry = registryExport();
    platform::queueMessageBoxAnswer(MessageBoxAnswer::No);
    EXPECT_FALSE(install(module));
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMsgRemoveDrivers);
    EXPECT_EQ(boxes[0].buttons, "yesno");
    EXPECT_EQ(boxes[0].icon, "question");
    // No -1 here: a refusal ends the setup without being an error.
    EXPECT_EQ(sink.results, std::vector<int>{-2});
    EXPECT_EQ(driveListing(), drive);
    EXPECT_EQ(registryExport(), registry);
    EXPECT_TRUE(platform::devices::nodeExists(device));
}

TEST_F(InstalledMachine, YesToTheQuestionRemovesTheDevicesUntilTheMachineRestarts) {
    platform::queueMessageBoxAnswer(MessageBoxAnswer::Yes);
    ASSERT_TRUE(install(layPackage()));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kMsgRemoveDrivers});
    EXPECT_TRUE(rebootNeeded);
    EXPECT_FALSE(platform::devices::nodeExists(device));
    // The node is gone from the tree but noted in the machine as removed, while the device itself
    // stays attached. The removal therefore lasts until a restart, which is why rebootNeeded must
    // be set.
    EXPECT_EQ(platform::removedDeviceNodes(machine.machine()).value(), std::vector<std::uint32_t>{device});
    EXPECT_EQ(platform::listAttachedDevices(machine.machine(), false).value().size(), 1u)
        << "still plugged in";
}

TEST(RebootSystem, AsksEachFamilyInItsWay) {
    for (const char* os : {"xp", "nt4", "98", "95"}) {
        SCOPED_TRACE(os);
        // The Windows version is fixed when the machine is made, so each one needs its own.
        arcus_test::TempMachine machine(platform::OsVersion::named(os).value());
        EXPECT_TRUE(RebootSystem());
        // Checks the request the machine has recorded; nothing is restarted here.
        EXPECT_EQ(platform::pendingShutdown(machine.machine()).value(), platform::ShutdownRequest::Restart);
    }
}

} // namespace
