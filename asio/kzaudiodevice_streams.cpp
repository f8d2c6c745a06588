// The device's sample streams: preparing them on a host thread, and moving one buffer through them
// on the worker thread.

#include "asio/kzaudiodevice.h"

#include "asio/kzbytespersample.h"
#include "platform/kzaudio/kzring.h"

#include <algorithm>
#include <atomic>

using namespace kzaudio;

namespace {

// Far beyond any buffer a host asks for; keeps the byte counts well inside int32.
constexpr uint64_t kMaxStreamBytes = 16u << 20;
constexpr uint32_t kMaxChannels = 8;
// A stream frame holds at most this many samples.
constexpr uint32_t kMaxFrameChannels = 255;

uint64_t streamBytes(int32_t frames, uint32_t channels, uint32_t bitDepth) {
    return uint64_t(frames) * channels * kzBytesPerSample(int(bitDepth));
}

// Counts down what the kernel driver asked to drop, at most n bytes; returns what was taken. The
// kernel driver raises the count meanwhile, so the count changes in one read-modify-write.
int32_t takeDiscard(std::atomic<int32_t>& count, int32_t n) {
    int32_t held = count.load(std::memory_order_relaxed);
    int32_t taken = 0;
    do {
        taken = std::clamp(held, 0, n);
    } while (taken > 0 && !count.compare_exchange_weak(held, held - taken, std::memory_order_relaxed));
    return taken;
}

// The host buffers a device's channels need: one per channel, for the first 8.
int32_t hostChannels(uint32_t deviceChannels) {
    return int32_t(std::min(deviceChannels, kMaxChannels));
}

} // namespace

void KzAudioDevice::prepareStreams(int32_t frames) {
    frames = std::max(frames, 0);
    DeviceInfo info;
    if (!getInfo(info)) {
        m_frames = frames;
        return;
    }
    m_prepared = {info.sampleRate,     info.inputChannels,  info.inputBitDepth,
                  info.outputChannels, info.outputBitDepth, info.configurationIndex};
    // The rings carry whole device frames; only the first 8 channels of each reach the host.
    uint64_t inBytes = streamBytes(frames, info.inputChannels, info.inputBitDepth);
    uint64_t outBytes = streamBytes(frames, info.outputChannels, info.outputBitDepth);
    uint64_t size = std::max(inBytes, outBytes);
    if (size > kMaxStreamBytes || std::max(info.inputChannels, info.outputChannels) > kMaxFrameChannels)
        size = 0; // nonsense from the device: leave both streams empty rather than huge
    m_scratch.reset();
    m_scratchSize = uint32_t(size);
    if (size)
        m_scratch = std::make_unique<uint8_t[]>(size);

    KzUsbId id = usbId();
    bool bigEndian = kzIsBigEndianProduct(id);
    bool split = kzIsSplitOrderProduct(id) && info.inputChannels == 1 && info.outputChannels == 1 &&
                 info.sampleRate == 96000;
    bigEndian = bigEndian || split;
    // A stream over no scratch would allocate its own; give it nothing to hold instead.
    int32_t f = m_scratch ? frames : 0;
    configureStream(m_output, info.outputChannels, info.outputBitDepth, f, bigEndian, split);
    configureStream(m_input, info.inputChannels, info.inputBitDepth, f, bigEndian, split);
    m_frames = frames;
}

void KzAudioDevice::configureStream(KzSampleStream& stream, uint32_t channels, uint32_t bitDepth,
                                    int32_t frames, bool bigEndian, bool split) {
    int converted = int(std::min(channels, kMaxChannels));
    stream.configure(m_scratch.get(), converted, int(bitDepth), frames, bigEndian, split, true,
                     int(channels));
}

void KzAudioDevice::reprepareStreams() {
    int32_t frames = m_output.frames() ? m_output.frames() : m_input.frames();
    if (frames)
        prepareStreams(frames);
}

void KzAudioDevice::readInput(KzHostBuffer* const* buffers, int32_t count, bool dither) {
    int32_t n = m_input.byteLength();
    if (!m_scratch || n <= 0)
        return;
    // A short read leaves older bytes in the rest of the scratch: an underrun is heard, not reported.
    kzaudio::ringRead(m_area->input, m_scratch.get(), uint32_t(n));
    int32_t channels = m_input.channels();
    if (buffers && count >= hostChannels(m_startInfo.inputChannels) && count >= channels)
        m_input.toHost(buffers, channels, dither);
}

void KzAudioDevice::writeOutput(const KzHostBuffer* const* buffers, int32_t count, bool dither) {
    if (!m_scratch)
        return;
    int32_t channels = m_output.channels();
    if (buffers && count == 8 && kzReordersOutput(usbId())) {
        const KzHostBuffer* ordered[8] = {buffers[0], buffers[2], buffers[4], buffers[6],
                                          buffers[1], buffers[3], buffers[5], buffers[7]};
        m_output.fromHost(ordered, 8, dither);
    } else if (buffers && count >= hostChannels(m_startInfo.outputChannels) && count >= channels) {
        m_output.fromHost(buffers, channels, dither);
    }
    int32_t n = m_output.byteLength();
    m_area->pacing.fetch_sub(n, std::memory_order_relaxed);
    // The device ran dry earlier and played silence: drop as much output to stay in step.
    if (m_area->discardFlag.load(std::memory_order_relaxed))
        n -= takeDiscard(m_area->discardCount, n);
    if (n > 0)
        kzaudio::ringWrite(m_area->output, m_scratch.get(), uint32_t(n));
}
