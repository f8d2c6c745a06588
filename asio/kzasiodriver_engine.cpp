// KzAsioDriver: the streaming engine. The worker thread waits for the current device's status and
// turns it into buffer switches; the device manager tells the driver when the current device
// changes.
//
// The switch path (processStatus, bufferSwitchStep) uses only memory allocated before streaming and
// takes no lock: host buffers, the device's scratch buffer and rings, the sample clock's history.

#include "asio/kzasiodriver.h"

#include "asio/kzaudiodevice.h"
#include "platform/time/time.h"

#include <algorithm>

namespace {

constexpr int kInputHalf0 = 0;
constexpr int kOutputHalf0 = 2;
constexpr uint8_t kStreamMode = 0;
constexpr uint32_t kExtraWaitMs = 100;
constexpr int kOutputReadyPolls = 100;

} // namespace

KzAudioDevice* KzAsioDriver::currentDevice() const {
    return m_deviceManager ? m_deviceManager->currentDevice() : nullptr;
}

KzHeldDevice KzAsioDriver::holdCurrentDevice() {
    return m_deviceManager ? m_deviceManager->holdCurrent() : KzHeldDevice();
}

void KzAsioDriver::startThread() {
    m_streamThread.start(true, [this](KzStreamThread& thread) { workerLoop(thread); });
}

void KzAsioDriver::stopThread() {
    m_streamThread.stop();
}

void KzAsioDriver::stopWorker() {
    m_streamThread.stopAndJoin();
}

void KzAsioDriver::followDevice() {
    if (currentDevice() && m_started.load())
        startThread();
    else
        stopThread();
}

bool KzAsioDriver::startDeviceStreaming() {
    int32_t frames = m_bufferSize.load(std::memory_order_relaxed);
    return m_deviceManager->startStreaming(kStreamMode, startLevel(), uint16_t(frames));
}

void KzAsioDriver::workerLoop(KzStreamThread& thread) {
    if (!m_deviceManager)
        return;
    auto sleepInterval = static_cast<uint32_t>(m_sleepInterval.load(std::memory_order_relaxed));
    // start() has started the device already; a device that became current later has not.
    if (!m_deviceManager->isStreaming())
        startDeviceStreaming();
    // Reused from pass to pass: after a timeout the previous status is evaluated again.
    StreamStatus status{};
    while (thread.running()) {
        KzAudioDevice* device = currentDevice();
        if (thread.waitMode() && device) {
            if (!device->waitStatus(status))
                platform::sleepMs(kExtraWaitMs);
            if (status.deviceState == 1) {
                // Busy list: the host thread is already dealing with the change.
                if (!m_deviceManager->tryRemoveDevice(device))
                    platform::sleepMs(sleepInterval);
                continue;
            }
        } else {
            platform::sleepMs(sleepInterval);
        }
        processStatus(status);
    }
}

void KzAsioDriver::processStatus(StreamStatus& status) {
    KzAudioDevice* device = currentDevice();
    if (!device)
        return;
    int32_t frames = m_bufferSize.load(std::memory_order_relaxed);
    // The device's elapsed milliseconds do not move the clock: its stamp belongs to a switch. They
    // say how many transfers came since the last look, and the switch limit holds per transfer: a
    // wake-up that came late makes up the switches of the transfers it missed.
    int32_t budget = switchesFor(status.elapsedMs);
    for (;;) {
        bool outputReady = m_outputsSimulated || m_outputs == 0 || status.outputFreeFrames >= frames;
        // Without inputs the kernel driver's pacing counter says when output is wanted.
        bool inputReady = m_inputs > 0 ? status.inputFillFrames >= frames : status.pacing >= 0;
        if (!outputReady || !inputReady)
            return;
        bufferSwitchStep(*device);
        if (--budget <= 0)
            return;
        device->getStatus(status);
        if (status.elapsedMs > 0)
            budget += switchesFor(status.elapsedMs);
    }
}

int32_t KzAsioDriver::switchesFor(int32_t elapsedMs) const {
    int32_t transfer = std::max(m_mode.transferLength, 1);
    int32_t transfers = std::max((elapsedMs + transfer - 1) / transfer, 1);
    return m_mode.switchLimit * transfers;
}

void KzAsioDriver::bufferSwitchStep(KzAudioDevice& device) {
    ASIOCallbacks* callbacks = m_callbacks.load(std::memory_order_acquire);
    if (!m_started.load(std::memory_order_acquire) || !callbacks)
        return;
    m_clock.stampSwitch();
    if (!m_outputReady.load() && m_hostUsesOutputReady.load()) {
        for (int i = 0; i < kOutputReadyPolls && !m_outputReady.load(); ++i)
            platform::sleepMs(1);
    }
    m_outputReady.store(false);
    int32_t half = m_bufferIndex.load(std::memory_order_relaxed);
    bool dither = m_dithering.load(std::memory_order_relaxed);
    device.readInput(m_bufferTable[kInputHalf0 + half], m_inputs, dither);
    if (callbacks->bufferSwitch)
        callbacks->bufferSwitch(half, ASIOTrue);
    if (!m_hostUsesOutputReady.load())
        m_outputReady.store(true);
    // A host that never signalled in time does not get a half-written buffer played.
    if (m_outputReady.load())
        device.writeOutput(m_bufferTable[kOutputHalf0 + half], m_outputs, dither);
    m_bufferIndex.store(1 - half, std::memory_order_relaxed);
}

void KzAsioDriver::updateLatencies(bool notify) {
    kzaudio::DeviceInfo info{};
    if (!readCurrentInfo(info))
        return;
    // The round trip is the mode's whatever buffer size the host took: the device starts its output
    // the mode's start level behind its input.
    KzLatencies latencies =
        computeLatencies(info.sampleRate, m_mode.bufferSize, int32_t(info.transferLengthMs));
    bool changed = latencies.input != m_inputLatency.load() || latencies.output != m_outputLatency.load();
    m_inputLatency.store(latencies.input);
    m_outputLatency.store(latencies.output);
    ASIOCallbacks* callbacks = m_callbacks.load();
    if (!changed || !notify || !callbacks)
        return;
    if (!callbacks->asioMessage || callbacks->asioMessage(kAsioLatenciesChanged, 0, nullptr, nullptr) == 0)
        requestReset();
}

bool KzAsioDriver::readCurrentInfo(kzaudio::DeviceInfo& info) {
    KzHeldDevice device = holdCurrentDevice();
    return device && device->getInfo(info);
}

// The manager calls this with its list locked, on a host thread or on the worker removing a device.
void KzAsioDriver::resyncDevice() {
    if (KzDevicePanelHooks* panel = m_deviceManager ? m_deviceManager->panel() : nullptr)
        panel->currentDeviceChanged();
    KzAudioDevice* device = currentDevice();
    kzaudio::DeviceInfo info{};
    if (m_initialised && device && device->getInfo(info)) {
        // Compared as the host was told them (raised to even, a device without outputs as two
        // simulated ones), so that an odd-count device followed by its twin needs no reset.
        int32_t outputs = info.outputChannels ? reportedCount(info.outputChannels) : 2;
        bool differs = reportedCount(info.inputChannels) != m_inputs || outputs != m_outputs ||
                       (info.outputChannels == 0) != m_outputsSimulated ||
                       double(info.sampleRate) != m_sampleRate;
        if (differs) {
            stop();
            requestReset();
        } else if (int32_t(info.transferLengthMs) != m_mode.transferLength) {
            device->setTransferLength(uint32_t(m_mode.transferLength));
        }
    }
    resetClock();
}
