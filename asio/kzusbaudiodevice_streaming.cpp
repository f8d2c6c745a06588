// Starting and stopping the kernel driver's streaming, the status it reports while streaming, and
// format changes, which pass through a short stop.

#include "asio/kzusbaudiodevice.h"

#include "asio/kzbytespersample.h"
#include "platform/devices/deviceio.h"
#include "platform/kernel/event.h"
#include "platform/kzaudio/kzring.h"

using namespace kzaudio;
using namespace platform;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

struct RingFigures {
    int32_t fillBytes, freeBytes, fillFrames, freeFrames;
};

// Partial frames are rounded down: with 8-byte frames, 1004 filled bytes count as 125 frames. With
// no channels every figure is 0, the free bytes included.
RingFigures figures(const KzRingBuffer& ring, uint32_t channels, uint32_t bitDepth) {
    if (channels == 0)
        return {};
    // The cap keeps the unsigned subtraction below from wrapping if the counter ever reads above
    // the capacity.
    uint32_t fill = std::min(ring.fill.load(kRelaxed), kRingCapacity);
    uint32_t free = kRingCapacity - fill;
    uint32_t frameBytes = channels * kzBytesPerSample(int(bitDepth));
    if (frameBytes == 0)
        return {int32_t(fill), int32_t(free), 0, 0};
    return {int32_t(fill), int32_t(free), int32_t(fill / frameBytes), int32_t(free / frameBytes)};
}

} // namespace

void KzUsbAudioDevice::resetArea(int32_t startLevel) {
    // The qualified name is needed: a plain resetArea would find this member instead of the free
    // function.
    kzaudio::resetArea(*m_area, m_event, startLevel);
}

bool KzUsbAudioDevice::setStreaming(bool start, int32_t startLevel, uint16_t bufferSize) {
    if (m_stream == INVALID_HANDLE_VALUE)
        return false;
    // Kept before the device call, since close and setFormat pass these figures back in later.
    m_startLevel = startLevel;
    m_bufferSize = bufferSize;
    if (start) {
        // The area is reset before the kernel driver is told to start on it. The device
        // information taken here gives getStatus its frame sizes; if it cannot be read it is all
        // zero, and so are the ring figures.
        resetArea(startLevel);
        getInfo(m_startInfo);
    }
    StreamingCommand command{uint8_t(start ? 1 : 0), {}, start ? m_areaToken : 0};
    uint32_t returned = 0;
    if (!deviceIoControl(m_stream, IOCTL_KZ_SET_STREAMING, nullptr, 0, &command, sizeof command, &returned,
                         nullptr))
        return false;
    // Changed only once the driver has accepted the command, so a failed stop still counts as
    // streaming.
    m_streaming.store(start, kRelaxed);
    return true;
}

bool KzUsbAudioDevice::waitStatus(StreamStatus& status) {
    if (!m_event)
        return false;
    switch (waitForSingleObject(m_event, 300)) {
    case WAIT_OBJECT_0:
        // Reset before the status is read, so a signal that arrives during the read is kept for
        // the next wait.
        resetEvent(m_event);
        getStatus(status);
        return true;
    case WAIT_ABANDONED:
        status.deviceState = int32_t(kDeviceStateGone);
        return true;
    default:
        // After a timeout only deviceState is written; the other fields keep what the caller had
        // in them.
        status.deviceState = 0;
        return false;
    }
}

void KzUsbAudioDevice::getStatus(StreamStatus& status) {
    StreamExchangeArea& a = *m_area;
    // Reading takes the time and sets it back to 0, so each call gets only what has built up since
    // the one before.
    status.elapsedMs = int32_t(a.elapsedMs.exchange(0, kRelaxed));
    status.pacing = a.pacing.load(kRelaxed);
    status.deviceState = int32_t(a.deviceState.load(kRelaxed));
    RingFigures in = figures(a.input, m_startInfo.inputChannels, m_startInfo.inputBitDepth);
    status.inputFillBytes = in.fillBytes;
    status.inputFreeBytes = in.freeBytes;
    status.inputFillFrames = in.fillFrames;
    status.inputFreeFrames = in.freeFrames;
    RingFigures out = figures(a.output, m_startInfo.outputChannels, m_startInfo.outputBitDepth);
    status.outputFillBytes = out.fillBytes;
    status.outputFreeBytes = out.freeBytes;
    status.outputFillFrames = out.fillFrames;
    status.outputFreeFrames = out.freeFrames;
}

bool KzUsbAudioDevice::setFormat(const DeviceFormat& format) {
    if (m_control == INVALID_HANDLE_VALUE)
        return false;
    if (preparedFormat() == format)
        return true;
    bool wasOpen = m_stream != INVALID_HANDLE_VALUE;
    // Must be read before close, whose stop clears the flag.
    bool wasStreaming = isStreaming();
    close(true);
    DeviceFormat sent = format;
    uint32_t returned = 0;
    bool ok =
        deviceIoControl(m_control, IOCTL_KZ_SET_FORMAT, nullptr, 0, &sent, sizeof sent, &returned, nullptr);
    // The stream file has to be open again before setStreaming, which fails without it. Reopening
    // and restarting also happen when the format was refused; the result reports the format
    // request alone.
    if (wasOpen)
        open();
    reprepareStreams();
    if (wasStreaming)
        setStreaming(true, m_startLevel, m_bufferSize);
    return ok;
}

bool KzUsbAudioDevice::setRate(uint32_t rate) {
    DeviceInfo info;
    if (!getInfo(info))
        return false;
    // Only the rate differs from the current format, so asking for the rate already prepared ends
    // early in setFormat without a stop.
    return setFormat({rate, info.inputChannels, info.inputBitDepth, info.outputChannels, info.outputBitDepth,
                      info.configurationIndex});
}
