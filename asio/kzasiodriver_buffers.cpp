// KzAsioDriver: the host's channel buffers and what it is told about each channel.

#include "asio/kzasiodriver.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzbufferlimits.h"
#include "asio/kzbytespersample.h"
#include "asio/kzdriversettings.h"

#include <cstdio>

namespace {

// Manages the sample buffers shared between host and worker, two halves per channel and direction.
// createBuffers ends the worker, allocates both halves for every reported channel, records the
// requested channels in the maps and hands their addresses to the host; only then does it publish
// the callbacks. disposeBuffers goes the other way: callbacks first, then the worker, then the
// memory. Every failure in createBuffers after the started check ends in disposeBuffers, so no
// partial set survives.
constexpr int kInputHalf0 = 0;
constexpr int kOutputHalf0 = 2;

ASIOSampleType sampleTypeFor(int32_t resolution, bool mostSignificantFirst) {
    if (mostSignificantFirst)
        return resolution == 32 ? ASIOSTInt32MSB : resolution == 24 ? ASIOSTInt24MSB : ASIOSTInt16MSB;
    // Any resolution other than 32 or 24 is reported as 16 bits.
    return resolution == 32 ? ASIOSTInt32LSB : resolution == 24 ? ASIOSTInt24LSB : ASIOSTInt16LSB;
}

// Clears addresses already written to the host's array, since disposeBuffers has just freed the
// memory they point to.
void forgetBuffers(ASIOBufferInfo* infos, int32_t count) {
    for (int32_t i = 0; infos && i < count; ++i)
        infos[i].buffers[0] = infos[i].buffers[1] = nullptr;
}

} // namespace

ASIOError KzAsioDriver::getChannelInfo(ASIOChannelInfo* info) {
    if (!info)
        return ASE_InvalidParameter;
    bool input = info->isInput != ASIOFalse;
    // Channels are numbered from 0 separately for each direction, so the limit depends on isInput.
    if (info->channel < 0 || info->channel >= (input ? m_inputs : m_outputs))
        return ASE_InvalidParameter;
    // Only the reported type changes with the swap setting; the samples are the same.
    info->type = sampleTypeFor(m_resolution, readSwapLsbMsb(m_settingsKey));
    info->channelGroup = 0;
    info->isActive = isActive(input, info->channel) ? ASIOTrue : ASIOFalse;
    std::snprintf(info->name, sizeof info->name, input ? "USB Input #%d" : "USB Output #%d", info->channel);
    return ASE_OK;
}

bool KzAsioDriver::isActive(bool input, int32_t channel) const {
    const int32_t* map = input ? m_inputMap : m_outputMap;
    int32_t active = input ? m_activeInputs : m_activeOutputs;
    for (int32_t i = 0; i < active; ++i)
        if (map[i] == channel)
            return true;
    return false;
}

ASIOError KzAsioDriver::createBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                                      ASIOCallbacks* callbacks) {
    // The worker reads these buffers while running; they change only once it has ended.
    if (m_started.load())
        return ASE_InvalidMode;
    stopWorker();
    if (count < 0 || (count > 0 && !infos) || bufferSize <= 0) {
        disposeBuffers();
        return ASE_InvalidParameter;
    }
    // Hosts try another size on this answer; the buffers they have stay as they are.
    if (!canStream(bufferSize))
        return ASE_InvalidMode;
    return makeBuffers(infos, count, bufferSize, callbacks);
}

bool KzAsioDriver::canStream(int32_t frames) {
    kzaudio::DeviceInfo info{};
    // Without a device nothing streams until one comes, and then its figures decide.
    if (!readCurrentInfo(info))
        return true;
    KzStreamFigures figures;
    figures.rate = info.sampleRate;
    figures.transferMs = int32_t(info.transferLengthMs);
    figures.startLevel = startLevel();
    figures.switchLimit = m_mode.switchLimit;
    figures.inputFrameBytes = info.inputChannels * kzBytesPerSample(int(info.inputBitDepth));
    figures.outputFrameBytes = info.outputChannels * kzBytesPerSample(int(info.outputBitDepth));
    return streamableBufferSizes(figures).contains(frames);
}

ASIOError KzAsioDriver::makeBuffers(ASIOBufferInfo* infos, int32_t count, int32_t bufferSize,
                                    ASIOCallbacks* callbacks) {
    m_activeInputs = 0;
    m_activeOutputs = 0;
    m_bufferSize.store(bufferSize);
    if (KzHeldDevice device = holdCurrentDevice())
        device->prepareStreams(bufferSize);
    if (ASIOError error = allocateBuffers(bufferSize); error != ASE_OK) {
        disposeBuffers();
        forgetBuffers(infos, count);
        return error;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (activateChannel(infos[i]) != ASE_OK) {
            disposeBuffers();
            forgetBuffers(infos, count);
            return ASE_InvalidParameter;
        }
    }
    m_callbacks.store(callbacks);
    m_sleepInterval.store(computeSleepInterval(bufferSize, m_sampleRate));
    updateLatencies(false);
    resetClock();
    return ASE_OK;
}

ASIOError KzAsioDriver::allocateBuffers(int32_t frames) {
    // All reported channels get memory, not just the requested ones, because the worker passes
    // whole table rows with m_inputs or m_outputs as the count.
    for (int half = 0; half < 2; ++half) {
        for (int32_t k = 0; k < m_inputs; ++k)
            if (m_buffers[kInputHalf0 + half][k].allocate(m_resolution, frames).isError())
                return ASE_NoMemory;
        for (int32_t k = 0; k < m_outputs; ++k)
            if (m_buffers[kOutputHalf0 + half][k].allocate(m_resolution, frames).isError())
                return ASE_NoMemory;
    }
    return ASE_OK;
}

ASIOError KzAsioDriver::activateChannel(ASIOBufferInfo& info) {
    bool input = info.isInput != ASIOFalse;
    int32_t reported = input ? m_inputs : m_outputs;
    int32_t& active = input ? m_activeInputs : m_activeOutputs;
    int32_t channel = info.channelNum;
    // The check on active keeps the map index in range: reported is at most 8, the size of each
    // map.
    if (channel < 0 || channel >= reported || active >= reported)
        return ASE_InvalidParameter;
    (input ? m_inputMap : m_outputMap)[active] = channel;
    int first = input ? kInputHalf0 : kOutputHalf0;
    // If the first input requested is channel 5, m_inputMap[0] becomes 5 and the host gets the
    // data of m_buffers[0][5] and m_buffers[1][5].
    info.buffers[0] = m_buffers[first][channel].data();
    info.buffers[1] = m_buffers[first + 1][channel].data();
    ++active;
    return ASE_OK;
}

ASIOError KzAsioDriver::disposeBuffers() {
    // Cleared first so that a worker still running begins no new switch. One that has already
    // loaded the pointer may still be in the callback, hence the wait before the release.
    m_callbacks.store(nullptr);
    stop();
    // stop gives up on a worker the host keeps in its callback; these buffers wait for its end.
    stopWorker();
    releaseBuffers();
    m_activeInputs = 0;
    m_activeOutputs = 0;
    return ASE_OK;
}

void KzAsioDriver::releaseBuffers() {
    for (auto& half : m_buffers)
        for (auto& buffer : half)
            buffer.release();
}
