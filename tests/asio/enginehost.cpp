/*
 * Stands in for an audio host so that tests can run the driver against simulated devices on a test
 * clock. The driver's callbacks land in one shared host, which counts them and passes them to
 * hooks a test may set. The fixture resets that host, creates the driver on first use, and takes
 * down driver and devices in order at the end.
 */
#include "tests/asio/enginehost.h"

#include <algorithm>

namespace arcus_test {

namespace {

void bufferSwitch(int32_t half, ASIOBool) {
    EngineHost& host = EngineHost::instance();
    if (host.onSwitch)
        host.onSwitch(half);
    // Counted after the hook, so a test that waits for the count finds the hook's work done.
    host.switches.fetch_add(1);
}

void sampleRateDidChange(ASIOSampleRate) {}

int32_t asioMessage(int32_t selector, int32_t, void*, double*) {
    EngineHost& host = EngineHost::instance();
    if (host.onMessage)
        host.onMessage(selector);
    if (selector == kAsioResetRequest) {
        host.resetRequests.fetch_add(1);
        return 1;
    }
    if (selector == kAsioLatenciesChanged) {
        host.latencyChanges.fetch_add(1);
        return host.latencyAnswer.load();
    }
    return 0;
}

} // namespace

// The ASIO callbacks carry no context pointer, so they find the host through this single instance,
// which outlives each test and is why SetUp resets it.
EngineHost& EngineHost::instance() {
    static EngineHost host;
    return host;
}

void EngineTest::SetUp() {
    platform::TestClock::enable(1000);
    EngineHost& h = host();
    h.switches = 0;
    h.resetRequests = 0;
    h.latencyChanges = 0;
    h.latencyAnswer = 1;
    h.onSwitch = nullptr;
    h.onMessage = nullptr;
    h.callbacks = {bufferSwitch, sampleRateDidChange, asioMessage, nullptr};
}

// The driver lets go of its buffers and is released first, while the hooks and devices it may use
// still exist.
void EngineTest::TearDown() {
    if (m_asio) {
        m_asio->disposeBuffers();
        m_asio->Release();
    }
    host().onSwitch = nullptr;
    host().onMessage = nullptr;
    for (uint32_t devInst : m_plugged)
        sim::unplugDevice(devInst);
    platform::TestClock::disable();
}

uint32_t EngineTest::plug(const char* product, int mode) {
    auto devInst = sim::plugDevice(product, mode);
    EXPECT_FALSE(devInst.isError()) << product;
    if (devInst.isError())
        return 0;
    m_plugged.push_back(devInst.value());
    return devInst.value();
}

void EngineTest::unplug(uint32_t devInst) {
    sim::unplugDevice(devInst);
    // Forgotten here so that TearDown does not unplug it a second time.
    std::erase(m_plugged, devInst);
}

KzAsioDriver& EngineTest::driver() {
    if (!m_asio) {
        void* object = nullptr;
        EXPECT_EQ(KzAsioDriver::createInstance(nullptr, kArcusDriverClsid, &object), platform::S_OK);
        m_asio = static_cast<IASIO*>(object);
        m_asio->init(nullptr);
    }
    return *static_cast<KzAsioDriver*>(m_asio);
}

// Asks for every channel, inputs first: with 2 inputs and 4 outputs, the outputs are entries 2 to
// 5. Zero frames means the driver's preferred size.
void EngineTest::createBuffers(int32_t frames) {
    int32_t inputs = 0, outputs = 0, minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    driver().getChannels(&inputs, &outputs);
    driver().getBufferSize(&minimum, &maximum, &preferred, &granularity);
    m_infos.clear();
    for (int32_t k = 0; k < inputs; ++k)
        m_infos.push_back({ASIOTrue, k, {nullptr, nullptr}});
    for (int32_t k = 0; k < outputs; ++k)
        m_infos.push_back({ASIOFalse, k, {nullptr, nullptr}});
    ASSERT_EQ(driver().createBuffers(m_infos.data(), int32_t(m_infos.size()), frames ? frames : preferred,
                                     &host().callbacks),
              ASE_OK);
}

KzUsbAudioDevice& EngineTest::current() {
    auto* device = KzEngineProbe::manager(driver())->currentDevice();
    EXPECT_NE(device, nullptr);
    return *static_cast<KzUsbAudioDevice*>(device);
}

// Checks before each step and once after the last, so 3 steps of 10 ms move the clock at most 30
// ms.
bool EngineTest::advanceUntil(const std::function<bool()>& done, uint32_t stepMs, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (done())
            return true;
        platform::TestClock::advance(stepMs);
        // Lets the worker take what the step produced; the outcome does not depend on how long.
        platform::sleepMs(1);
    }
    return done();
}

} // namespace arcus_test
