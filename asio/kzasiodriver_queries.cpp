// KzAsioDriver: the operations that describe the driver, its rate and its clocks.

#include "asio/kzasiodriver.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzdriverid.h"

#include <cstring>

namespace {

// The integer part of a rate; false for rates no device could run at (negative, huge, not a number).
bool integerPart(ASIOSampleRate rate, uint32_t* hertz) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is 2^32, so the cast below cannot overflow; 44100.7 gives 44100.
    if (!(rate >= 0.0 && rate < 4294967296.0))
        return false;
    *hertz = static_cast<uint32_t>(rate);
    return true;
}

} // namespace

void KzAsioDriver::getDriverName(char* name) {
    if (name)
        std::strcpy(name, kArcusDriverName);
}

int32_t KzAsioDriver::getDriverVersion() {
    return kVersion;
}

void KzAsioDriver::getErrorMessage(char* text) {
    if (text)
        std::strcpy(text, m_errorText);
}

// Both counts are zero until init has run; simulated outputs are included in the second.
ASIOError KzAsioDriver::getChannels(int32_t* inputs, int32_t* outputs) {
    if (!inputs || !outputs)
        return ASE_InvalidParameter;
    *inputs = m_inputs;
    *outputs = m_outputs;
    return ASE_OK;
}

ASIOError KzAsioDriver::getLatencies(int32_t* input, int32_t* output) {
    if (!input || !output)
        return ASE_InvalidParameter;
    *input = m_inputLatency.load(std::memory_order_relaxed);
    *output = m_outputLatency.load(std::memory_order_relaxed);
    return ASE_OK;
}

ASIOError KzAsioDriver::getBufferSize(int32_t* minimum, int32_t* maximum, int32_t* preferred,
                                      int32_t* granularity) {
    if (!minimum || !maximum || !preferred || !granularity)
        return ASE_InvalidParameter;
    // One size only: the performance mode sets it.
    *minimum = *maximum = *preferred = m_mode.bufferSize;
    *granularity = -1;
    return ASE_OK;
}

ASIOError KzAsioDriver::canSampleRate(ASIOSampleRate rate) {
    // The device manager is created by init; before it there is no clock to ask.
    if (!m_deviceManager)
        return ASE_NoClock;
    uint32_t hertz = 0;
    if (!integerPart(rate, &hertz))
        return ASE_NoClock;
    // The hold lasts until the return, so no other thread can remove the device while it is being
    // asked.
    if (KzHeldDevice device = holdCurrentDevice())
        return device->supportsRate(hertz) ? ASE_OK : ASE_NoClock;
    // Without a device only the rate that init sets for the simulated stereo setup is accepted.
    return hertz == 44100 ? ASE_OK : ASE_NoClock;
}

ASIOError KzAsioDriver::getSampleRate(ASIOSampleRate* rate) {
    if (!rate)
        return ASE_InvalidParameter;
    *rate = m_sampleRate;
    return ASE_OK;
}

ASIOError KzAsioDriver::setSampleRate(ASIOSampleRate rate) {
    // Held from before the check to the end, so that the device cannot be removed by another
    // thread between being asked about the rate and being set to it.
    KzHeldDevice device = holdCurrentDevice();
    if (canSampleRate(rate) != ASE_OK)
        return ASE_NoClock;
    if (rate == m_sampleRate)
        return ASE_OK;
    // Without a device canSampleRate still accepts 44100.5, as its integer part is 44100. With
    // m_sampleRate at 44100.0 the two differ, and the request is refused here.
    if (!device)
        return ASE_NoClock;
    m_sampleRate = rate;
    // The new format replaces the streams the worker converts through: streaming stops around it.
    bool streaming = m_started.load();
    if (streaming) {
        stop();
        // stop may give up on a worker held in the host's callback; setRate must wait until the
        // worker has really ended.
        stopWorker();
    }
    device->setRate(integerRate());
    // Comes after setRate because the figures are computed from the rate the device reports.
    // Passing true tells the host if they changed.
    updateLatencies(true);
    // The worker loads this once, on entering its loop, so the new value has to be in place before
    // start.
    m_sleepInterval.store(computeSleepInterval(m_bufferSize.load(), m_sampleRate));
    resetClock();
    if (streaming)
        start();
    return ASE_OK;
}

// On entry count is the room in the host's array, on return the number of entries written: 1 gives
// 1, and 2 or more gives 2.
ASIOError KzAsioDriver::getClockSources(ASIOClockSource* clocks, int32_t* count) {
    if (!clocks || !count || *count < 1)
        return ASE_InvalidParameter;
    clocks[0] = m_clockSources[0];
    if (*count > 1) {
        clocks[1] = m_clockSources[1];
        *count = 2;
    } else {
        *count = 1;
    }
    return ASE_OK;
}

ASIOError KzAsioDriver::setClockSource(int32_t index) {
    // The clock belongs to the device; without a current device there is nothing to switch.
    KzHeldDevice device = holdCurrentDevice();
    if (!device || index == device->getClockSource())
        return ASE_OK;
    device->setClockSource(index);
    // The device is asked again so that the current mark follows the source it reports, not the
    // index requested. An answer other than 0 or 1 leaves the marks as they were.
    int32_t source = device->getClockSource();
    if (source != 0 && source != 1)
        return ASE_NotPresent;
    setCurrentClockSource(source);
    return ASE_OK;
}

ASIOError KzAsioDriver::getSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) {
    if (!position || !stamp)
        return ASE_InvalidParameter;
    // Position and time stamp come from one reading, so that they belong together; two separate
    // reads could straddle a buffer switch.
    KzSampleClock::Reading reading = m_clock.read();
    auto samples = static_cast<uint64_t>(reading.position);
    auto nanoseconds = static_cast<uint64_t>(reading.timeStamp);
    // ASIO passes 64-bit values as two 32-bit halves: position 4294967301, which is 2^32 + 5,
    // becomes hi 1 and lo 5.
    position->hi = static_cast<uint32_t>(samples >> 32);
    position->lo = static_cast<uint32_t>(samples);
    stamp->hi = static_cast<uint32_t>(nanoseconds >> 32);
    stamp->lo = static_cast<uint32_t>(nanoseconds);
    return ASE_OK;
}

// Success is ASE_SUCCESS here, not ASE_OK: ASIO defines a separate value for this call so that a
// host can tell real support from a plain zero.
ASIOError KzAsioDriver::future(int32_t selector, void* parameter) {
    switch (selector) {
    case kAsioEnableTimeCodeRead:
        m_timeCodeEnabled = true;
        return ASE_SUCCESS;
    case kAsioDisableTimeCodeRead:
        m_timeCodeEnabled = false;
        return ASE_SUCCESS;
    case kAsioCanTimeInfo:
    case kAsioCanTimeCode:
        return ASE_SUCCESS;
    case kAsioSetInputMonitor: {
        KzHeldDevice device = holdCurrentDevice();
        if (!parameter || !device || !device->canMonitor())
            return ASE_NotPresent;
        // Only state 1 switches monitoring on; every other value switches it off.
        device->setMonitor(static_cast<ASIOInputMonitor*>(parameter)->state == 1);
        return ASE_SUCCESS;
    }
    case kAsioCanInputMonitor: {
        KzHeldDevice device = holdCurrentDevice();
        return device && device->canMonitor() ? ASE_SUCCESS : ASE_NotPresent;
    }
    // Selectors not listed above are answered as unsupported, which lets a host probe for
    // features.
    default:
        return ASE_NotPresent;
    }
}
