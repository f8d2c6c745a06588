#pragma once

// One plugged device as the kernel driver stand-in serves it: its identity and descriptors, the
// current format and transfer length, clock source, stream mode, its hardware (the interface's
// mixer, flash and property values, or a family's mixer hardware), the hardware block's layout
// (block_fixtures.h), the log of the requests its hardware received, and its streaming engine.
//
// Requests arrive on the control file and the stream file (request_core.cpp) from any thread;
// each takes the device lock. `buffer` is the request's system buffer of max(inLen, outLen)
// bytes: values sent are read from its start, results written to it, and nothing beyond it.
// Accessors for tests read state under the lock and return copies.

#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/arcus_mixer.h"
#include "sim/arcus/block_fixtures.h"
#include "sim/arcus/property_store.h"
#include "sim/catalog/products.h"
#include "sim/hardware/flash_device.h"
#include "sim/hardware/flash_holder.h"
#include "sim/hardware/quillen_hardware.h"
#include "sim/hardware/tarvo_hardware.h"
#include "sim/kernel/audio_requests.h"
#include "sim/kernel/device_state.h"
#include "sim/kernel/property_log.h"
#include "sim/kernel/request_log.h"
#include "sim/kernel/state_link.h"
#include "sim/kernel/stream_engine.h"
#include "sim/kernel/stream_pacer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace sim {

class SimDevice {
public:
    static constexpr uint32_t kDefaultTransferMs = sim::kDefaultTransferMs;
    static constexpr uint32_t kMaxTransferMs = sim::kMaxTransferMs;

    SimDevice(const Product& product, const Personality& personality);
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    const Product& product() const { return m_product; }
    const Personality& personality() const { return m_personality; }

    // Each returns ERROR_SUCCESS or a Windows error code, and the bytes of output in `returned`.
    uint32_t controlRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                            uint32_t& returned);
    // `file` tells the stream files apart: closing one ends only the streaming it started. The
    // device streams for one file at a time, and for one program at a time across the machine
    // when it has a link: a start while another streams is refused with ERROR_BUSY.
    uint32_t streamRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                           uint32_t& returned, const void* file = nullptr);
    // The stream file closed: streaming it started ends.
    void streamFileClosed(const void* file = nullptr);
    // Unplugged: a running stream sees device state 1 and its event; nothing is served afterwards.
    void unplug();
    // While streaming with a link: tells it the glitch counts so far (the world's watcher).
    void reportGlitches();

    // The device as the USB bus shows it to a function driver (the flash-update driver in the
    // firmware-update mode). Vendor transfers reach the flash only in that mode; elsewhere they stall.
    std::vector<uint8_t> usbDeviceDescriptor() const { return m_raw.device; }
    std::vector<uint8_t> usbConfigurationDescriptor() const { return m_raw.configurations.front(); }
    // Index 0: the language list; 1 manufacturer; 2 product. None for other indexes.
    std::optional<std::vector<uint8_t>> usbStringDescriptor(uint8_t index) const;
    bool usbVendorOut(uint8_t request, uint16_t value, uint16_t index, std::span<const uint8_t> data);
    std::optional<size_t> usbVendorIn(uint8_t request, uint16_t value, uint16_t index,
                                      std::span<uint8_t> out);

    // Knobs and read-back for tests. The driver version, latency and input signal are lasting
    // state; streaming picks up the latency at its next start.
    void setDriverVersion(uint32_t version);
    void setLatencyFrames(uint32_t frames);
    void setInputSignal(InputSignal signal);
    StreamEngine& engine() { return m_engine; }
    kzaudio::DeviceInfo info() const;
    bool streaming() const;
    // Whether the device answers the hardware-block requests, and the block it holds.
    bool hasMixer() const;
    kzaudio::HardwareBlock hardwareBlock() const;
    // The hardware block's layout, by name: "arcus" (the interface's own), "none", or a test
    // layout. The firmware-update mode has no block; an unknown name is an error.
    platform::ErrorOr<void> setBlockLayout(const std::string& name);
    std::string blockLayout() const;
    // Values changed on the device itself (block_fields.h), or anything else of its block; false
    // or an error for a device without one.
    platform::ErrorOr<void> setBlockField(const std::string& name, const std::string& value);
    bool changeBlock(const std::function<void(kzaudio::HardwareBlock&)>& change);
    void setRestartRule(RestartRule rule);
    // The next `count` hardware-block reads fail.
    void failBlockReads(uint32_t count);
    // The requests the hardware received (request_log.h).
    std::vector<RequestRecord> requestLog() const;
    void clearRequestLog();
    PropertyValues properties() const;
    // The property requests received so far (property_log.h), and a failure of the next one of a
    // code and index.
    std::vector<PropertyRecord> propertyLog() const;
    void clearPropertyLog();
    void failNextProperty(uint32_t code, uint32_t index);
    TarvoHardware* tarvo() { return m_tarvo.get(); }
    QuillenHardware* quillen() { return m_quillen.get(); }
    FlashDevice& flash() { return m_flash; } // callers serialise with requests themselves

    // Device state that outlives a plug (device_state.h). Loading keeps the device's own mode.
    DeviceState saveState() const { return saveState(DeviceState{}); }
    // The same laid over `kept`: what this device does not hold in its mode (the property values
    // and the mixer of the audio modes, while in the update mode) stays as `kept` has it.
    DeviceState saveState(DeviceState kept) const;
    void loadState(const DeviceState& state);
    // Requests that touch lasting state go through the link. Set before the device is plugged,
    // never changed afterwards; the device shares ownership.
    void setStateLink(std::shared_ptr<StateLink> link) { m_link = std::move(link); }

private:
    uint32_t serveControl(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                          uint32_t& returned);
    uint32_t serveStream(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen, uint32_t& returned);
    uint32_t controlClassRequest(uint8_t* buffer, uint32_t inLen, uint32_t outLen, uint32_t& returned);
    uint32_t classRequest(const ControlSetup& setup, std::span<uint8_t> data);
    uint32_t propertyRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                             uint32_t& returned);
    uint32_t firmwareVersion(uint8_t* buffer, uint32_t outLen, uint32_t& returned);
    uint32_t streamingRequest(const uint8_t* buffer, uint32_t inLen, uint32_t outLen, const void* file);
    uint32_t setStreaming(const kzaudio::StreamingCommand& command, const void* file);
    uint32_t hardwareBlockRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                  uint32_t& returned);
    void stopStreaming();
    bool answersBlock() const { return m_mixer && m_blockLayout != kNoLayout; }
    // The request core sees the mixer, the layout's choice and the property store as they are now.
    void syncCore();
    void useLayout(const std::string& name, const BlockLayout& layout);
    void loadBlock(const DeviceState& state);
    // Streaming here has ended: the machine-wide claim goes. Called without the device lock.
    void releaseClaim();

    const Product& m_product;
    const Personality& m_personality;
    UsbDescriptors m_raw;
    std::unique_ptr<kzaudio::DescriptorBlock> m_descriptorBlock;

    mutable std::mutex m_mutex;
    bool m_present = true;
    std::shared_ptr<StateLink> m_link;
    uint32_t m_latencyFrames = 0;
    InputSignal m_inputSignal = InputSignal::Loopback;
    // Names, descriptors, format, transfer length, version, clock source, stream mode and the
    // streaming flag, with the mixer and property store below (audio_requests.h).
    AudioCore m_core;
    std::unique_ptr<ArcusMixer> m_mixer; // kept under "none" for the property store
    std::string m_blockLayout;
    uint32_t m_blockReadFailures = 0;
    RequestLog m_requestLog;
    std::unique_ptr<PropertyStore> m_properties;
    PropertyLog m_propertyLog;
    std::unique_ptr<TarvoHardware> m_tarvo;
    std::unique_ptr<QuillenHardware> m_quillen;
    FlashDevice m_flash;
    FlashHolder m_flashHolder;
    StreamEngine m_engine;
    StreamPacer m_pacer;
    const void* m_streamOwner = nullptr; // the stream file that started streaming
    std::atomic<bool> m_claimed{false};  // this program holds the link's streaming claim
};

} // namespace sim
