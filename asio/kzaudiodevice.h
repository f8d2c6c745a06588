#pragma once

// KzAudioDevice: one present audio device as the driver sees it. It owns the device's two
// interleaved sample streams over one shared scratch buffer, the descriptor block read at
// identification, the stream exchange area shared with the kernel driver while streaming, and the
// family mixer of the families that have one. KzUsbAudioDevice talks to the kernel audio driver;
// this class holds what does not depend on how requests travel.
//
// Threads: waitStatus, getStatus, readInput and writeOutput run on the streaming worker thread and
// allocate nothing and take no lock. Everything else runs on host or panel threads while the
// worker is stopped or is left alone (format changes stop and restart streaming themselves).
//
// The virtual functions are declared in their fixed slot order after KzObject's; keep it.

#include "asio/kzdescriptorsearch.h"
#include "asio/kzdevicekind.h"
#include "asio/kzsamplestream.h"
#include "kztools/inc/kzobject.h"
#include "kztools/inc/kzstring.h"
#include "platform/kernel/handle.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <memory>

class KzHostBuffer;
class KzQuillenMixer;
class KzRegistryKey;
class KzTarvoMixer;

// The streaming status the worker evaluates; built by getStatus, sent nowhere.
struct StreamStatus {
    int32_t elapsedMs;
    int32_t inputFillBytes;
    int32_t inputFreeBytes;
    int32_t inputFillFrames;
    int32_t inputFreeFrames;
    int32_t outputFillBytes;
    int32_t outputFreeBytes;
    int32_t outputFillFrames;
    int32_t outputFreeFrames;
    int32_t pacing;
    int32_t deviceState;
};
static_assert(sizeof(StreamStatus) == 44);

class KzAudioDevice : public KzObject {
public:
    explicit KzAudioDevice(int32_t deviceNumber);
    ~KzAudioDevice() override; // slot 0

    virtual bool setStreaming(bool start, int32_t startLevel, uint16_t bufferSize) = 0; // slot 7
    virtual bool waitStatus(StreamStatus& status) = 0;                                  // slot 8
    virtual void getStatus(StreamStatus& status) = 0;                                   // slot 9
    virtual bool getHardwareBlock(kzaudio::HardwareBlock& block) = 0;                   // slot 10
    // The device answers in the same block (restart required).
    virtual bool setHardwareBlock(kzaudio::HardwareBlock& block) = 0; // slot 11
    virtual bool setStreamMode(uint8_t mode) = 0;                     // slot 12
    virtual bool setFormat(const kzaudio::DeviceFormat& format) = 0;  // slot 13
    virtual bool setRate(uint32_t rate) = 0;                          // slot 14
    // Creates the family mixers; they keep a copy of the key.
    virtual bool identify(const KzRegistryKey& settings); // slot 15
    // direction 0x00 or 0x80; data holds `length` bytes, sent for 0x00 and filled for 0x80.
    virtual bool controlRequest(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request,
                                uint16_t value, uint16_t index, uint16_t length,
                                uint8_t* data) = 0;      // slot 16
    virtual bool setTransferLength(uint32_t ms) = 0;     // slot 17
    virtual bool getInfo(kzaudio::DeviceInfo& info) = 0; // slot 18
    virtual int32_t getClockSource() = 0;                // slot 19
    virtual bool setClockSource(int32_t source) = 0;     // slot 20
    virtual void close(bool keepControlHandle) = 0;      // slot 21
    virtual bool open() = 0;                             // slot 22
    virtual bool isOpen() const = 0;                     // slot 23
    virtual platform::Handle controlHandle() const = 0;  // slot 24

    bool isKind(int32_t kind) const;
    KzUsbId usbId() const;
    const KzString& deviceName() const { return m_deviceName; }
    KzString productName() const;
    int32_t deviceNumber() const { return m_deviceNumber; }
    const kzaudio::DescriptorBlock& descriptorBlock() const { return *m_descriptors; }
    const kzaudio::DeviceFormat& preparedFormat() const { return m_prepared; }
    int32_t preparedFrames() const { return m_frames; }
    const KzSampleStream& inputStream() const { return m_input; }
    const KzSampleStream& outputStream() const { return m_output; }

    void prepareStreams(int32_t frames);
    void reprepareStreams();
    // One half of the host's buffers; `count` buffers in the array.
    void readInput(KzHostBuffer* const* buffers, int32_t count, bool dither);
    void writeOutput(const KzHostBuffer* const* buffers, int32_t count, bool dither);

    bool supportsRate(uint32_t rate);
    KzAlternateSetting findAlternateSetting(uint32_t configuration, uint32_t rate, uint32_t bitDepth,
                                            uint32_t channels, bool refuseRanges,
                                            KzDirection direction) const;
    bool canMonitor();
    void setMonitor(bool on);

    // Owned by the device; null for devices of other families.
    KzTarvoMixer* tarvoMixer() const { return m_tarvo.get(); }
    KzQuillenMixer* quillenMixer() const { return m_quillen.get(); }

protected:
    // Mixers send requests in their destructors: subclasses call this while still open.
    void destroyMixers();

    KzString m_deviceName;
    KzString m_productName;
    std::unique_ptr<kzaudio::DescriptorBlock> m_descriptors;
    // Shared with the kernel driver while streaming; its address never changes.
    std::unique_ptr<kzaudio::StreamExchangeArea> m_area;
    // DeviceInfo taken at each start: the channel counts the worker's status and copies use.
    kzaudio::DeviceInfo m_startInfo{};

private:
    bool hasValidMonitorBlock(kzaudio::HardwareBlock& block);
    void configureStream(KzSampleStream& stream, uint32_t channels, uint32_t bitDepth, int32_t frames,
                         bool bigEndian, bool split);

    int32_t m_deviceNumber;
    kzaudio::DeviceFormat m_prepared{};
    std::unique_ptr<uint8_t[]> m_scratch;
    uint32_t m_scratchSize = 0;
    KzSampleStream m_output;
    KzSampleStream m_input;
    int32_t m_frames = 0;
    std::unique_ptr<KzTarvoMixer> m_tarvo;
    std::unique_ptr<KzQuillenMixer> m_quillen;
};
