// A host of its own: the driver library loaded through coCreateInstance as a music program loads
// it, streaming from simulated devices on the test clock, through the sequences that used to take
// the library down: a release while the host sits in its callback, an unload and a reload at
// another address, a rate change while streaming, and devices pulled while the host calls in.

#include "asio/kzdevicemanager.h"
#include "asio/kzstreamthread.h"
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/registry/registry.h"
#include "platform/time/testclock.h"
#include "platform/time/time.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "sim/kernel/audio_driver.h"
#include "tests/asio/driverlibrary.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// The host's callbacks carry no context: one host at a time.
struct Host {
    std::atomic<int> switches{0};
    std::function<void()> onSwitch; // on the driver's worker, inside bufferSwitch
    ASIOCallbacks callbacks{};

    static Host& instance() {
        static Host host;
        return host;
    }
};

void bufferSwitch(int32_t, ASIOBool) {
    Host& host = Host::instance();
    if (host.onSwitch)
        host.onSwitch();
    host.switches.fetch_add(1);
}

void sampleRateDidChange(ASIOSampleRate) {}

int32_t asioMessage(int32_t selector, int32_t, void*, double*) {
    // Takes every reset request and latency change; the test decides what follows.
    return selector == kAsioResetRequest || selector == kAsioLatenciesChanged ? 1 : 0;
}

class DriverHost : public arcus_test::DriverLibrary {
protected:
    void SetUp() override {
        registerDriver();
        TestClock::enable(1000);
        host().switches = 0;
        host().onSwitch = nullptr;
        host().callbacks = {bufferSwitch, sampleRateDidChange, asioMessage, nullptr};
    }

    void TearDown() override {
        if (m_driver)
            m_driver->Release();
        host().onSwitch = nullptr;
        for (uint32_t devInst : m_plugged)
            sim::unplugDevice(devInst);
        TestClock::disable();
        arcus_test::DriverLibrary::TearDown();
    }

    static Host& host() { return Host::instance(); }

    void plug(const char* product, int mode) {
        auto devInst = sim::plugDevice(product, mode);
        ASSERT_FALSE(devInst.isError());
        m_plugged.push_back(devInst.value());
    }

    // Created, initialised, every channel active, started.
    void startStreaming() {
        m_driver = createDriver();
        ASSERT_NE(m_driver, nullptr);
        ASSERT_EQ(m_driver->init(nullptr), ASIOTrue);
        int32_t inputs = 0, outputs = 0, minimum = 0, maximum = 0, preferred = 0, granularity = 0;
        m_driver->getChannels(&inputs, &outputs);
        m_driver->getBufferSize(&minimum, &maximum, &preferred, &granularity);
        m_infos.clear();
        for (int32_t k = 0; k < inputs; ++k)
            m_infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
        for (int32_t k = 0; k < outputs; ++k)
            m_infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
        ASSERT_EQ(
            m_driver->createBuffers(m_infos.data(), int32_t(m_infos.size()), preferred, &host().callbacks),
            ASE_OK);
        ASSERT_EQ(m_driver->start(), ASE_OK);
        ASSERT_TRUE(streamOn(4));
    }

    // Advances the test clock until `more` further switches happened; false if they never come.
    bool streamOn(int more) {
        int target = host().switches.load() + more;
        for (int i = 0; i < 4000 && host().switches.load() < target; ++i) {
            TestClock::advance(2);
            sleepMs(1);
        }
        return host().switches.load() >= target;
    }

    // Hands this thread's queued messages (device-change broadcasts among them) to their windows.
    static void pumpMessages() {
        Msg message{};
        while (peekMessage(&message, 0, 0, 0, PM_REMOVE))
            dispatchMessage(message);
    }

    IASIO* m_driver = nullptr;
    std::vector<uint32_t> m_plugged;
    std::vector<ASIOBufferInfo> m_infos;
};

// Blocks the worker inside bufferSwitch until released.
struct BlockedCallback {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};

    void install() {
        Host::instance().onSwitch = [this] {
            if (release.load())
                return;
            inside.store(true);
            while (!release.load())
                sleepMs(1);
        };
    }
    // Waits for the worker to be inside.
    bool entered() {
        for (int i = 0; i < 4000 && !inside.load(); ++i) {
            TestClock::advance(2);
            sleepMs(1);
        }
        return inside.load();
    }
};

// The host keeps the worker in its callback for longer than stop waits, then releases the driver:
// nothing the worker uses may go before the worker has left.
TEST_F(DriverHost, ReleaseWhileTheWorkerIsInTheCallback) {
    plug("arcus12", 5);
    startStreaming();
    BlockedCallback blocked;
    blocked.install();
    ASSERT_TRUE(blocked.entered());
    // Long enough for a release that does not wait to close and free the devices meanwhile.
    std::thread releaser([&] {
        sleepMs(KzStreamThread::kJoinTimeoutMs + 1500);
        blocked.release.store(true);
    });
    m_driver->Release();
    m_driver = nullptr;
    bool releasedFirst = blocked.release.load();
    releaser.join();
    EXPECT_TRUE(releasedFirst) << "the driver was gone while its worker was still in the callback";
}

void setInprocServer(const std::string& path) {
    using namespace registry;
    Key key = nullptr;
    ASSERT_EQ(
        openKey(HKEY_CLASSES_ROOT, "CLSID\\" + guidToString(kArcusDriverClsid) + "\\InprocServer32", &key),
        kSuccess);
    EXPECT_EQ(setValue(key, "", ValueType::Sz, path.c_str(), uint32_t(path.size() + 1)), kSuccess);
    closeKey(key);
}

// The first library goes once nothing uses it; a second copy elsewhere, mapped while the first
// still was, so at another address, must not create its window from a class whose procedure lies
// in the first. The class goes with the last driver that used it.
TEST_F(DriverHost, UnloadAndReloadAtAnotherAddress) {
    IASIO* first = createDriver();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->init(nullptr), ASIOTrue);
    first->Release();

    const char* secondPath = "C:\\Program Files\\Arcus 12 USB\\ARCUS12U.dll";
    Module second = load(secondPath);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(getProcAddress(second, "DllGetClassObject"), getProcAddress(m_module, "DllGetClassObject"));
    setInprocServer(secondPath); // as an installer moving the driver would
    freeLibrary(m_module);
    m_module = second;
    coFreeUnusedLibraries(); // the first copy's last reference: it is unmapped

    m_driver = createDriver();
    ASSERT_NE(m_driver, nullptr);
    ASSERT_EQ(m_driver->init(nullptr), ASIOTrue);
    EXPECT_EQ(m_driver->canSampleRate(48000), ASE_NoClock); // no device yet
    plug("arcus12", 5); // the arrival reaches the new driver's window on this thread
    pumpMessages();
    EXPECT_EQ(m_driver->canSampleRate(48000), ASE_OK);
    m_driver->Release();
    m_driver = nullptr;
    EXPECT_FALSE(unregisterClass(KzDeviceManager::kWindowClass)) << "the class outlived its last user";
    EXPECT_EQ(lastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

// The rate changes while the worker is inside a switch: the change waits for the worker, then
// streaming goes on at the new rate.
TEST_F(DriverHost, RateChangeWhileStreaming) {
    plug("arcus12", 5);
    startStreaming();
    BlockedCallback blocked;
    blocked.install();
    ASSERT_TRUE(blocked.entered());
    std::atomic<bool> changed{false};
    std::thread changer([&] {
        EXPECT_EQ(m_driver->setSampleRate(44100), ASE_OK);
        changed.store(true);
    });
    // Longer than the change takes when it does not wait for the worker.
    for (int i = 0; i < 1500 && !changed.load(); ++i)
        sleepMs(1);
    bool changedWhileInside = changed.load();
    blocked.release.store(true);
    changer.join();
    EXPECT_FALSE(changedWhileInside) << "the format changed under the worker";
    ASIOSampleRate rate = 0;
    m_driver->getSampleRate(&rate);
    EXPECT_EQ(rate, 44100.0);
    EXPECT_TRUE(streamOn(8));
}

// Devices are pulled on another thread while the host keeps calling in; the worker finds each one
// gone, or the host thread hears of it when it next looks at its messages.
TEST_F(DriverHost, DevicesPulledDuringHostCalls) {
    for (int i = 0; i < 3; ++i)
        plug("arcus12", 5);
    startStreaming();
    for (int round = 0; round < 2; ++round) {
        uint32_t pulled = m_plugged.front();
        m_plugged.erase(m_plugged.begin());
        std::atomic<bool> gone{false};
        std::thread puller([&] {
            sleepMs(5);
            sim::unplugDevice(pulled);
            gone.store(true);
        });
        ASIOInputMonitor monitor{0, 0, 0, ASIOTrue, 0};
        for (int calls = 0; !gone.load() || calls < 200; ++calls) {
            m_driver->canSampleRate(48000);
            m_driver->setClockSource(calls & 1);
            m_driver->future(kAsioCanInputMonitor, nullptr);
            m_driver->future(kAsioSetInputMonitor, &monitor);
            TestClock::advance(1);
        }
        puller.join();
        pumpMessages();
        EXPECT_TRUE(streamOn(4)) << "round " << round;
    }
    EXPECT_EQ(m_driver->setSampleRate(44100), ASE_OK);
    EXPECT_TRUE(streamOn(4));
}

} // namespace
