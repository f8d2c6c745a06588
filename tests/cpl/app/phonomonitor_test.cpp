// Phono monitoring switched by the Monitor page's "Phono" box against the simulated interface, its
// audio endpoints and the outside RIAA filter: the graph running with hardware monitoring off and
// coming apart again, the 16/48 endpoints preferred and the 24/48 ones used at both ends alone, a
// missing RIAA filter, a device another client streams, a device pulled while the graph runs, and
// tones through the running graph equalised with the RIAA curve.

#include "appfixture.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/pagemonitor.h"
#include "cpl/phonograph.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/devicetree.h"
#include "platform/kernel/addresstoken.h"
#include "platform/messagebox/messagebox.h"
#include "platform/time/testclock.h"
#include "tests/support/riaa_install.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

using namespace kzaudio;
using cpl::CPageMonitor;
using Log = std::vector<sim::PropertyRecord>;
using cpl_test::got;
using cpl_test::sent;

namespace {

// A client of the kernel audio driver streaming the device, as the driver library does for a host.
struct OtherClient {
    // Opens the stream of the device with this instance number. Nothing here throws when the open
    // or the start fails; the outcome lands in `streaming`, which a test has to assert before it
    // relies on the device being taken.
    explicit OtherClient(std::uint32_t devInst) {
        std::string path;
        for (const auto& record : platform::devices::listDevices())
            if (record.devInst == devInst)
                path = record.interfacePaths.at(0);
        // The stream is a name below the device's first interface path, opened with full sharing,
        // so it is the start command and not the open that claims the device.
        stream = platform::createFile(path + "\\IO", platform::GENERIC_READ | platform::GENERIC_WRITE,
                                      platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
                                      platform::OPEN_EXISTING, 0);
        // The command carries a token in place of a pointer to the exchange area. The area is a
        // member because it has to stay valid for as long as the token is registered.
        token = platform::registerAddressToken(&area, sizeof area);
        StreamingCommand start{1, {}, token};
        std::uint32_t returned = 0;
        streaming = platform::deviceIoControl(stream, IOCTL_KZ_SET_STREAMING, &start, sizeof start, nullptr,
                                              0, &returned, nullptr);
    }
    ~OtherClient() {
        // The stream closes first: the token, and the area behind it, must outlast the streaming
        // that uses them.
        platform::closeHandle(stream);
        platform::releaseAddressToken(token);
    }
    StreamExchangeArea area{};
    platform::Handle stream = platform::INVALID_HANDLE_VALUE;
    std::uint32_t token = 0;
    bool streaming = false;
};

// Shared ground for the phono tests: open() brings device, program and page to a known state with
// an empty log and no message boxes, and the tests then click the box and compare graph, device
// and page.
class PhonoTest : public cpl_test::AppTest {
public:
    // The interface in `mode`, the program started with the Monitor page in front, routing to
    // "Out 3/4" in hardware.
    void open(int mode, bool riaa = true) {
        if (riaa)
            arcus_test::installRiaaFilter(RIAA_LIBRARY);
        m_device = plug("arcus12", mode);
        start().SetActivePage(1);
        // Written past the page, so the page has to be refreshed to show it. The 1 here turns up
        // as index 0 in the device's log and in monitorRouting.
        m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, 2, 16);
        page().RefreshMonitor();
        // The set-up's own messages and property traffic are dropped, so later checks can compare
        // the whole log and not search in it.
        platform::clearMessageBoxes();
        clearLog(m_device);
    }

    CPageMonitor& page() { return m_app.mainWindow()->monitorPage(); }
    cpl::CPhonoGraph& graph() { return m_app.mainWindow()->phonoGraph(); }
    // Takes the instance number instead of using m_device, since some tests have a second device
    // or one plugged in again.
    bool streaming(std::uint32_t devInst) { return sim::pluggedDevice(devInst)->streaming(); }
    void clickPhono() { cpl_test::click(*page().phonoBox()); }

    std::uint32_t m_device = 0;
};

} // namespace

TEST_F(PhonoTest, CheckingPhonoRunsTheGraphWithHardwareMonitoringOffAndUncheckingTakesItApart) {
    open(3);
    clickPhono();
    EXPECT_TRUE(cpl_test::isChecked(*page().phonoBox()));
    EXPECT_TRUE(graph().IsRunning());
    EXPECT_EQ(graph().sampleRate(), CPageMonitor::kPhonoRate);
    EXPECT_TRUE(streaming(m_device));
    // The log is compared as a whole: checking the box sends routing 0 and nothing else, and the
    // page's button follows to 0.
    EXPECT_EQ(log(m_device), (Log{sent(IOCTL_CPL_MONITOR_ROUTING, 0, 0)}));
    EXPECT_TRUE(cpl_test::isChecked(*page().routingButton(0)));
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());

    // Another page in front: monitoring goes on.
    m_app.mainWindow()->SetActivePage(0);
    EXPECT_TRUE(graph().IsRunning());
    m_app.mainWindow()->SetActivePage(1);

    // Routing 3 is set behind the page while the graph runs. Unchecking must then read the 3 back
    // and send it, as the log below shows, and not bring back the 2 that open() had set.
    m_app.SetProperty(IOCTL_CPL_MONITOR_ROUTING, 1, 3, 16);
    clearLog(m_device);
    clickPhono();
    EXPECT_FALSE(graph().IsRunning());
    EXPECT_FALSE(graph().built());
    EXPECT_FALSE(streaming(m_device));
    EXPECT_EQ(log(m_device),
              (Log{got(IOCTL_CPL_MONITOR_ROUTING, 0, 3), sent(IOCTL_CPL_MONITOR_ROUTING, 0, 3)}));
    EXPECT_TRUE(cpl_test::isChecked(*page().routingButton(3)));

    clickPhono();
    EXPECT_TRUE(graph().IsRunning()) << "and again";
}

TEST_F(PhonoTest, The16By48EndpointsArePreferredAndThe24By48OnesServeBothEndsAlone) {
    open(3);
    std::uint32_t only24 = m_device;
    clickPhono();
    ASSERT_TRUE(graph().IsRunning());
    EXPECT_TRUE(streaming(only24)) << "capture and render on the 24/48 device";
    // Unchecking takes the graph apart, so the next click builds a new one and chooses its
    // endpoints afresh.
    clickPhono();

    // The first device stays plugged in, so both kinds of endpoint are on offer and its idle state
    // below proves the preference.
    std::uint32_t with16 = plug("arcus12", 4);
    clickPhono();
    ASSERT_TRUE(graph().IsRunning());
    EXPECT_TRUE(streaming(with16));
    EXPECT_FALSE(streaming(only24)) << "neither end on the 24/48 device";
    clickPhono();
}

TEST_F(PhonoTest, WithoutTheRiaaFilterTheBoxStaysCheckedSilentlyAndTheRoutingAsItWas) {
    open(3, false);
    clickPhono();
    EXPECT_TRUE(cpl_test::isChecked(*page().phonoBox()));
    EXPECT_FALSE(graph().built());
    EXPECT_FALSE(streaming(m_device));
    // Unlike a missing device, a missing filter shows no message, and the empty log means the
    // routing was neither read nor written.
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    EXPECT_TRUE(log(m_device).empty());
    EXPECT_EQ(sim::pluggedDevice(m_device)->properties().monitorRouting[0], 2u);
    EXPECT_TRUE(cpl_test::isChecked(*page().routingButton(2)));
}

TEST_F(PhonoTest, ADeviceAnotherClientStreamsFailsTheRunWhichIsTornDownWithTheRoutingLeftAlone) {
    open(3);
    OtherClient other(m_device);
    // Without this check a failed start would leave the device free, and the test would no longer
    // be about a conflict.
    ASSERT_TRUE(other.streaming);
    clickPhono();
    EXPECT_TRUE(cpl_test::isChecked(*page().phonoBox()));
    EXPECT_FALSE(graph().IsRunning());
    EXPECT_FALSE(graph().built()) << "torn down";
    EXPECT_TRUE(log(m_device).empty());
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    // With the graph gone, this streaming can only be the other client's: the failed run must not
    // have stopped it.
    EXPECT_TRUE(streaming(m_device)) << "the other client streams on";
}

TEST_F(PhonoTest, ADevicePulledWhileTheGraphRunsEndsItAndClearsTheBox) {
    open(3);
    clickPhono();
    ASSERT_TRUE(graph().IsRunning());
    unplug(m_device);
    // The window learns of the removal here; the graph, the check mark and the enabled state are
    // compared after that.
    deliverDeviceChanges();
    EXPECT_FALSE(graph().built());
    EXPECT_FALSE(cpl_test::isChecked(*page().phonoBox()));
    EXPECT_FALSE(page().phonoBox()->IsWindowEnabled());

    // The device comes back under a new instance number, so the last check uses it and not
    // m_device.
    std::uint32_t again = plug("arcus12", 3);
    deliverDeviceChanges();
    EXPECT_TRUE(page().phonoBox()->IsWindowEnabled());
    clickPhono();
    EXPECT_TRUE(graph().IsRunning()) << "the device back, phono monitoring starts again";
    EXPECT_TRUE(streaming(again));
}

TEST_F(PhonoTest, ExitWithPhonoOnStopsTheGraphAndLeavesTheDeviceFree) {
    open(4);
    clickPhono();
    ASSERT_TRUE(streaming(m_device));
    m_app.mainWindow()->ShowWindow(platform::SW_HIDE);
    // Called directly with the box still checked, so the exit itself has to stop the graph and
    // release the device.
    m_app.ExitInstance();
    EXPECT_FALSE(streaming(m_device));
}
namespace {

constexpr std::uint32_t kStepMs = 10; // the device's transfer length

class PhonoToneTest : public PhonoTest {
public:
    void TearDown() override {
        // The program is torn down while the test clock is still on; only then does the clock go
        // back.
        PhonoTest::TearDown();
        platform::TestClock::disable();
    }

    // One transfer on, once the graph has carried what was recorded over to the output.
    void step() {
        platform::TestClock::advance(kStepMs);
        auto device = sim::pluggedDevice(m_device);
        auto info = device->info();
        // Bytes in one output transfer: at 48000 Hz, 480 frames times channels times bytes per
        // sample. Multiplying before dividing keeps 44100 Hz exact, at 441 frames.
        std::uint32_t transfer =
            info.sampleRate * kStepMs / 1000 * info.outputChannels * bytesPerSample(int(info.outputBitDepth));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto& engine = device->engine();
        // Waits until the graph has taken all recorded input and a full transfer is ready for
        // output; advancing earlier could let the output run dry. The deadline uses the real
        // clock, because the graph works in real time while the test clock stands still.
        while (!(engine.inputBacklog() == 0 && engine.outputBacklog() >= transfer)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "nothing carried over";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // The level of `hz` on output 1 over what the device played, in dB re full scale.
    double playedDb(double hz) {
        auto device = sim::pluggedDevice(m_device);
        auto info = device->info();
        const std::uint32_t bytes = bytesPerSample(int(info.outputBitDepth));
        const std::uint32_t frame = info.outputChannels * bytes;
        const auto played = device->engine().captured();
        const std::size_t frames = played.size() / frame;
        // Correlates the first output channel with a complex tone at `hz`, which gives that one
        // frequency's level whatever its phase.
        std::complex<double> sum;
        for (std::size_t n = 0; n < frames; ++n) {
            std::uint32_t raw = 0;
            for (std::uint32_t i = 0; i < bytes; ++i)
                raw |= std::uint32_t(played[n * frame + i]) << (8 * (4 - bytes + i));
            const double sample = std::int32_t(raw) / 2147483648.0;
            sum += sample * std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / info.sampleRate);
        }
        // A sine of amplitude A sums to A/2 per frame, hence the factor 2; 0.05 reads as about -26
        // dB.
        return 20 * std::log10(2 * std::abs(sum) / double(frames));
    }
};

} // namespace

TEST_F(PhonoToneTest, TonesOnThePhonoInputComeOutEqualisedWithTheRiaaCurve) {
    open(3);
    platform::TestClock::enable(1000);
    auto& engine = sim::pluggedDevice(m_device)->engine();
    // Low enough for the bass boost: 16.95 dB at 50 Hz is a factor of about 7, so the output peaks
    // near 0.35 of full scale.
    constexpr double kInput = 0.05;
    engine.setGenerator(1000, kInput);
    clickPhono();
    ASSERT_TRUE(graph().IsRunning());
    // Published playback values, relative to 1 kHz.
    const std::pair<double, double> tones[] = {
        {50, 16.95}, {400, 3.78}, {1000, 0}, {5000, -8.21}, {15000, -17.16}};
    for (const auto& [hz, db] : tones) {
        SCOPED_TRACE(hz);
        engine.setGenerator(hz, kInput);
        for (int i = 0; i < 10; ++i) // the filter settles
            step();
        // Off and on again starts the capture over, so the measurement leaves out the settling
        // steps.
        engine.setCapture(false);
        engine.setCapture(true);
        for (int i = 0; i < 20; ++i) // 200 ms: whole cycles of every tone
            step();
        // The input level is subtracted, so the 1000 Hz row with its 0 also demands unity gain
        // there. The 15000 Hz tone is the one that gets the wider tolerance.
        EXPECT_NEAR(playedDb(hz) - 20 * std::log10(kInput), db, hz <= 10000 ? 0.1 : 0.5);
    }
    // Covers the whole run, changes of tone included.
    EXPECT_EQ(engine.glitches().underruns, 0);
    clickPhono();
    EXPECT_FALSE(graph().built());
}
