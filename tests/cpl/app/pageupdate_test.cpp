// The Update page against the interface in its update mode, with the flash-update driver loaded
// from its service entry as a machine has it: the EEPROM defaults and their radio buttons, a file
// programmed block by block and verified, the last block's padding, files refused before anything
// is sent, a block that fails, and the interface pulled out mid-update. The page's pauses run on
// the test clock, which also ends the firmware's busy time.

#include "appfixture.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/pageupdate.h"
#include "platform/commdlg/openfile.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/kbx3/kbx3.h"
#include "platform/services/services.h"
#include "platform/time/testclock.h"
#include "platform/wdm/pnp.h"
#include "sim/hardware/flash_device.h"
#include "sim/usb/usb_bus.h"

#include <algorithm>
#include <fstream>

using cpl::CPageUpdate;
using platform::TestClock;

namespace {

std::vector<std::uint8_t> window(const sim::FlashDevice::Flash& flash) {
    return std::vector<std::uint8_t>(flash.begin() + 0x800, flash.end());
}

class UpdatePageTest : public cpl_test::AppTest {
protected:
    void SetUp() override {
        std::filesystem::copy_file(ARCUS_FLASH_MODULE, m_machine.machine().driveC() / "WINDOWS" / "SYSTEM32" /
                                                           "DRIVERS" / "kbx3up.sys");
        ASSERT_FALSE(
            platform::createKernelDriverService("kbx3up", "system32\\drivers\\kbx3up.sys").isError());
        TestClock::enable(10000);
    }
    void TearDown() override {
        AppTest::TearDown();
        platform::wdm::pnpWaitIdle();
        TestClock::disable();
    }

    // The interface in its update mode and the program started with it.
    CPageUpdate& startInUpdateMode() {
        m_device = plug("arcus12", cpl::kFirmwareUpdateMode);
        cpl::CArcus12Sheet& sheet = start();
        CPageUpdate& page = sheet.updatePage();
        page.setPause([](std::uint32_t ms) { TestClock::advance(ms); });
        return page;
    }

    sim::FlashDevice& flash() { return sim::pluggedDevice(m_device)->flash(); }
    std::shared_ptr<sim::UsbBusDevice> bus() { return sim::usbBusDevice(m_device); }

    // A file on the machine's drive C:, by its Windows path.
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(m_machine.machine().driveC() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return "C:\\" + name;
    }
    // A firmware file: 2048 bytes of boot loader, then the image.
    std::string firmware(const std::string& name, const std::vector<std::uint8_t>& image) {
        std::vector<std::uint8_t> bytes(0x800, 0x5A);
        bytes.insert(bytes.end(), image.begin(), image.end());
        return file(name, bytes);
    }

    // Answers the next file dialog that opens: the path typed into its name field and OK, or
    // Cancel for nothing.
    static void answerFileDialog(std::optional<std::string> path) {
        arcus_test::later(5, [path] {
            platform::Hwnd dialog = platform::getActiveWindow();
            if (!dialog || !platform::getDlgItem(dialog, platform::kOpenFileNameField)) {
                answerFileDialog(path);
                return;
            }
            if (path)
                platform::setWindowText(platform::getDlgItem(dialog, platform::kOpenFileNameField), *path);
            int button = path ? platform::IDOK : platform::IDCANCEL;
            platform::postMessage(dialog, platform::WM_COMMAND,
                                  platform::makeWParam(std::uint32_t(button), 0), 0);
        });
    }
    // Load with the dialog answered (nothing: cancelled), and the update it starts run to its end.
    static void load(CPageUpdate& page, std::optional<std::string> path) {
        answerFileDialog(std::move(path));
        page.OnLoad();
        page.waitForWorker();
    }
    static void verify(CPageUpdate& page) {
        page.OnVerify();
        page.waitForWorker();
    }
    // The list box's messages, once the page has taken those still on their way.
    static std::vector<std::string> messages(CPageUpdate& page) {
        cpl_test::pumpButTimers();
        std::vector<std::string> lines;
        for (int i = 0; i < page.listBox()->GetCount(); ++i)
            lines.push_back(page.listBox()->GetText(i));
        return lines;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The flash addresses of the program requests and the vendor transfers the bus saw.
    std::vector<std::uint16_t> programmed() {
        std::vector<std::uint16_t> addresses;
        for (const auto& t : bus()->transfers())
            if (!t.in && t.request == kbx3::kProgramRequest && t.value == kbx3::kFlashGuardWord)
                addresses.push_back(t.index);
        return addresses;
    }
    std::size_t vendorTransfers() {
        auto all = bus()->transfers();
        return std::size_t(
            std::count_if(all.begin(), all.end(), [](const auto& t) { return t.request != 0; }));
    }

    std::uint32_t m_device = 0;
};

std::vector<std::uint8_t> pattern(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}

} // namespace

TEST_F(UpdatePageTest, TheDefaultsShowWord1AndARadioButtonWritesItAtOnce) {
    CPageUpdate& page = startInUpdateMode();
    EXPECT_EQ(m_app.mainWindow()->GetActivePage(), &page);
    EXPECT_TRUE(page.controlsEnabled());
    const auto shown = messages(page);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[1], "EEPROM contents at 1: 200");
    EXPECT_EQ(page.defaults(), 0x0200);

    struct Case {
        std::uint16_t word;
        int mode;  // checked button, -1 none
        int input; // checked button, -1 none
    } cases[] = {{0x0403, 4, 3}, {0x0005, 0, 5}, {0x0506, -1, -1}, {0xFF02, -1, 2}, {0x0100, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        auto eeprom = flash().eeprom();
        eeprom[1] = c.word;
        flash().restore(flash().flashBytes(), eeprom);
        page.ReadEeprom();
        for (int i = 0; i < CPageUpdate::kModes; ++i)
            EXPECT_EQ(page.modeButton(i)->GetCheck(), i == c.mode) << "mode " << i;
        for (int i = 0; i < CPageUpdate::kInputs; ++i)
            EXPECT_EQ(page.inputButton(i)->GetCheck(), i == c.input) << "input " << i;
    }
    cpl_test::click(*page.modeButton(4));
    EXPECT_EQ(flash().eeprom()[1], 0x0400);
    TestClock::advance(sim::flash::kEepromBusyMs); // the EEPROM is busy after a write
    cpl_test::click(*page.inputButton(5));
    EXPECT_EQ(flash().eeprom()[1], 0x0405);
    EXPECT_EQ(page.modeButton(4)->GetCheck(), 1);
}

TEST_F(UpdatePageTest, InAnAudioModeTheControlsStayDisabledAndNoRadioIsChecked) {
    plug("arcus12", 3);
    cpl::CArcus12Sheet& sheet = start();
    sheet.SetActivePage(sheet.updatePageIndex());
    CPageUpdate& page = sheet.updatePage();
    EXPECT_FALSE(page.controlsEnabled());
    EXPECT_FALSE(page.modeButton(0)->IsWindowEnabled());
    EXPECT_FALSE(page.inputButton(0)->IsWindowEnabled());
    for (int i = 0; i < CPageUpdate::kModes; ++i)
        EXPECT_EQ(page.modeButton(i)->GetCheck(), 0);
    EXPECT_TRUE(messages(page).empty());
}

// 0x3800 bytes fill the flash window: 896 blocks, each programmed once; the 897th step would hold
// fill bytes at 0x4000 only.
TEST_F(UpdatePageTest, AFullImageProgramsEveryBlockAndVerifies) {
    CPageUpdate& page = startInUpdateMode();
    const auto file = sim::makeFirmwareImage({0x0114, u"ARCUS12"}, 0x33);
    const auto image = window(file);
    ASSERT_EQ(image.size(), 0x3800u);
    bus()->clearTransfers();
    load(page, firmware("full.bin", image));
    EXPECT_EQ(messages(page), (std::vector<std::string>{"File loaded: full.bin", "UpdateFirmware....",
                                                        " -> programming Flash .... please wait",
                                                        "Firmeware successfully updated"}));
    EXPECT_EQ(window(flash().flashBytes()), image);
    const auto addresses = programmed();
    ASSERT_EQ(addresses.size(), 896u);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        ASSERT_EQ(addresses[i], 0x800 + 16 * i);
    EXPECT_EQ(page.progressBar()->GetPos(), 100);
    EXPECT_TRUE(page.controlsEnabled());

    verify(page);
    EXPECT_EQ(messages(page),
              (std::vector<std::string>{" -> verify Flash .... please wait ", " -> Verify ok"}));
    EXPECT_EQ(flash().firmwareVersion(), (sim::FirmwareVersion{0x0114, u"ARCUS12"}));
}

// The last block of an image that ends inside it takes the bytes after the image (those of a
// longer file loaded before); an image of whole blocks gets one block more of such bytes.
TEST_F(UpdatePageTest, TheLastBlockIsPaddedWithTheBytesAfterTheImage) {
    CPageUpdate& page = startInUpdateMode();
    // What the page holds: 0xFF, then each file's image over the start of it.
    std::vector<std::uint8_t> held(0x400, 0xFF);
    struct Case {
        std::size_t length;
        std::size_t blocks;
    } cases[] = {{0x200, 33}, {100, 7}, {0x100, 17}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const auto image = pattern(c.length, std::uint8_t(c.length));
        std::copy(image.begin(), image.end(), held.begin());
        bus()->clearTransfers();
        load(page, firmware("image.bin", image));
        EXPECT_TRUE(has(messages(page), "Firmeware successfully updated"));
        EXPECT_EQ(programmed().size(), c.blocks);
        const auto flashed = window(flash().flashBytes());
        EXPECT_TRUE(std::equal(held.begin(), held.begin() + std::ptrdiff_t(c.blocks * 16), flashed.begin()));
        verify(page);
        EXPECT_EQ(messages(page).back(), " -> Verify ok");
    }
}

TEST_F(UpdatePageTest, FilesThatHoldNoImageOrTooLargeAnImageAreRefusedBeforeAnythingIsSent) {
    CPageUpdate& page = startInUpdateMode();
    verify(page);
    EXPECT_EQ(messages(page), (std::vector<std::string>{"Error : no File loaded"}));
    const auto good = pattern(64, 0x40);
    load(page, firmware("good.bin", good));
    ASSERT_TRUE(has(messages(page), "Firmeware successfully updated"));

    struct Case {
        const char* what;
        std::optional<std::string> path;
        std::vector<std::string> said;
    } cases[] = {
        {"2048 bytes",
         file("empty.bin", std::vector<std::uint8_t>(0x800, 1)),
         {"Error : no Firmware in File empty.bin"}},
        {"too large",
         firmware("large.bin", pattern(0x3801, 3)),
         {"Error : Firmware in File large.bin does not fit the Flash"}},
        {"no such file", std::string("C:\\missing.bin"), {}},
        {"cancelled", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bus()->clearTransfers();
        load(page, c.path);
        EXPECT_EQ(messages(page), c.said);
        EXPECT_EQ(vendorTransfers(), 0u);
    }
    EXPECT_EQ(page.imageLength(), good.size()) << "the image loaded before stays";
    verify(page);
    EXPECT_EQ(messages(page).back(), " -> Verify ok");
}

TEST_F(UpdatePageTest, AFailingBlockIsTriedAgainAndAfterThreeTriesEndsTheUpdate) {
    CPageUpdate& page = startInUpdateMode();
    struct Case {
        int stalls;
        bool updated;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stalls);
        auto stalled = std::make_shared<int>(0);
        bus()->setFaults({0, [stalled, c](const sim::UsbTransfer& t) {
                              return t.request == kbx3::kProgramRequest && t.index == 0x820 &&
                                     ++*stalled <= c.stalls;
                          }});
        bus()->clearTransfers();
        const auto image = pattern(0x40, std::uint8_t(c.stalls));
        load(page, firmware("stalls.bin", image));
        const auto said = messages(page);
        EXPECT_EQ(has(said, "Firmeware successfully updated"), c.updated);
        EXPECT_EQ(has(said, "Programming Error"), !c.updated);
        const auto addresses = programmed();
        EXPECT_EQ(std::count(addresses.begin(), addresses.end(), 0x820), std::min(c.stalls + 1, 3));
        const auto flashed = window(flash().flashBytes());
        if (c.updated)
            EXPECT_TRUE(std::equal(image.begin(), image.end(), flashed.begin()));
        else
            EXPECT_EQ(addresses.back(), 0x820) << "nothing after the block that failed";
    }
    bus()->setFaults({});
}

// Pulled out mid-update: failure, never success; the flash is partly written, the interface comes
// back in its update mode, and a second update succeeds.
TEST_F(UpdatePageTest, UnpluggingMidUpdateFailsItAndASecondUpdateSucceeds) {
    CPageUpdate& page = startInUpdateMode();
    const auto old = window(flash().flashBytes());
    const auto image = window(sim::makeFirmwareImage({0x0115, u"ARCUS12"}, 0x55));
    auto device = sim::pluggedDevice(m_device);
    // 3 transfers a block: the device vanishes at the second load of block 100. Its removal
    // reaches the window while the worker runs.
    bus()->setFaults({0, {}, 302});
    load(page, firmware("full.bin", image));
    const auto said = messages(page);
    EXPECT_TRUE(has(said, "Error loading Block...."));
    EXPECT_TRUE(has(said, "Programming Error"));
    EXPECT_FALSE(has(said, "Firmeware successfully updated"));
    EXPECT_EQ(m_app.mainWindow()->GetWindowText(), "No Device");
    EXPECT_FALSE(page.controlsEnabled()) << "no device: the controls stay disabled after the worker";

    const auto partly = window(device->flash().flashBytes());
    const std::size_t written = 100 * 16;
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + written, partly.begin()));
    EXPECT_TRUE(std::equal(old.begin() + written, old.end(), partly.begin() + written));

    unplug(m_device);
    platform::wdm::pnpWaitIdle();
    auto back = sim::plugDevice("arcus12", cpl::kFirmwareUpdateMode, device->saveState());
    ASSERT_FALSE(back.isError());
    m_device = back.value();
    m_plugged.push_back(m_device);
    deliverDeviceChanges();
    ASSERT_TRUE(page.controlsEnabled());
    load(page, firmware("full.bin", image));
    EXPECT_TRUE(has(messages(page), "Firmeware successfully updated"));
    verify(page);
    EXPECT_EQ(messages(page).back(), " -> Verify ok");
    EXPECT_EQ(window(flash().flashBytes()), image);
}
