#pragma once

// A fresh machine with simulated devices plugged in, a driver object created straight from the
// engine library, and a host whose callbacks count what the driver does. The test clock runs so
// that the simulated devices move only when a test advances it.
//
// KzEngineProbe reaches single engine steps so that a test can run them on its own thread with the
// clock standing still.

#include "asio/kzasiodriver.h"
#include "asio/kzaudiodevice.h"
#include "asio/kzdriverid.h"
#include "asio/kzusbaudiodevice.h"
#include "kztools/inc/kzbytebuffer.h"
#include "platform/time/testclock.h"
#include "platform/time/time.h"
#include "sim/kernel/audio_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

class KzEngineProbe {
public:
    static void setStarted(KzAsioDriver& d, bool on) { d.m_started.store(on); }
    static bool startStreaming(KzAsioDriver& d) { return d.startDeviceStreaming(); }
    // createBuffers without asking whether the device streams the size.
    static ASIOError createBuffersOfAnySize(KzAsioDriver& d, ASIOBufferInfo* infos, int32_t count,
                                            int32_t size, ASIOCallbacks* callbacks) {
        return d.makeBuffers(infos, count, size, callbacks);
    }
    // What a new driver object in performance mode `mode` would take from the current device, on
    // this object: a new object would cost a device close, which waits.
    static void reinitialize(KzAsioDriver& d, int mode) {
        d.m_performanceMode = mode;
        applyPerformanceMode(mode, d.m_mode);
        d.m_initialised = false;
        d.runInitSequence();
    }
    static void processStatus(KzAsioDriver& d, StreamStatus& status) { d.processStatus(status); }
    static void bufferSwitchStep(KzAsioDriver& d) { d.bufferSwitchStep(*d.currentDevice()); }
    static KzDeviceManager* manager(KzAsioDriver& d) { return d.m_deviceManager; }
    static ASIOError runPanel(KzAsioDriver& d, const KzByteBuffer& packed) { return d.runPanel(packed); }
    static int64_t latencyOffsetNs(KzAsioDriver& d) {
        return int64_t(d.m_inputLatency.load()) * 1000000000LL / int64_t(d.m_sampleRate) / 2;
    }
};

namespace arcus_test {

// The host's callbacks; one driver at a time, as the callbacks carry no context.
struct EngineHost {
    std::atomic<int> switches{0};
    std::atomic<int> resetRequests{0};
    std::atomic<int> latencyChanges{0};
    std::atomic<int> latencyAnswer{1};
    // Runs inside bufferSwitch on the driver's thread when set.
    std::function<void(int32_t half)> onSwitch;
    // Runs inside asioMessage, on whatever thread the driver calls from, when set.
    std::function<void(int32_t selector)> onMessage;
    ASIOCallbacks callbacks{};

    static EngineHost& instance();
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    uint32_t plug(const char* product, int mode);
    void unplug(uint32_t devInst);
    // A driver object, initialised.
    KzAsioDriver& driver();
    // Every reported channel active, `frames` per buffer (0: the mode's size).
    void createBuffers(int32_t frames = 0);
    KzUsbAudioDevice& current();
    EngineHost& host() { return EngineHost::instance(); }
    // Advances the test clock in steps of `stepMs` until `done` holds; false after `steps` steps.
    bool advanceUntil(const std::function<bool()>& done, uint32_t stepMs = 2, int steps = 2000);

    TempMachine m_machine;
    std::vector<uint32_t> m_plugged;
    IASIO* m_asio = nullptr;
    std::vector<ASIOBufferInfo> m_infos;
};

} // namespace arcus_test
