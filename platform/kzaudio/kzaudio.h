#pragma once

// The published interface of the kernel audio driver: its device interface class, its request
// codes and the records they carry. Shared by the driver library, the control panel and the
// simulated kernel driver. All records are little-endian; every field sits at its natural
// alignment, so no packing is needed, and the static_asserts below pin each size and offset.
//
// The words of StreamExchangeArea are written by one side and read by the other while streaming;
// they are atomics so that both sides can touch them without a lock.

#include "platform/base/guid.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kzaudio {

using platform::Guid;

// Interface class the kernel audio driver registers for each device it serves.
constexpr Guid GUID_DEVINTERFACE_KZAUDIO = {
    0x3F1D7A52, 0x8C4B, 0x4E29, {0x9A, 0x6D, 0x51, 0xC2, 0xB0, 0x7E, 0x4A, 0x18}};
// Kernel-streaming audio interfaces, under which the control panel finds the same driver.
constexpr Guid KSCATEGORY_AUDIO = {
    0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
// The recording and playback endpoints of a device in its audio modes, each under its own friendly
// name; the system device enumerator lists them as audio input devices and audio renderers.
constexpr Guid KSCATEGORY_CAPTURE = {
    0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
constexpr Guid KSCATEGORY_RENDER = {
    0x65E8773E, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
// Every USB device exposes one interface of this class.
constexpr Guid GUID_DEVINTERFACE_USB_DEVICE = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// Requests of the driver library: device type 0x22, buffered, any access.
constexpr std::uint32_t IOCTL_KZ_GET_DEVICE_NAME = 0x220000;
constexpr std::uint32_t IOCTL_KZ_GET_PRODUCT_NAME = 0x220004;
constexpr std::uint32_t IOCTL_KZ_CONTROL_REQUEST = 0x220008;
constexpr std::uint32_t IOCTL_KZ_GET_DESCRIPTORS = 0x22000C;
constexpr std::uint32_t IOCTL_KZ_GET_INFO = 0x220014;
constexpr std::uint32_t IOCTL_KZ_SET_TRANSFER_LENGTH = 0x220018;
constexpr std::uint32_t IOCTL_KZ_SET_FORMAT = 0x220024;
constexpr std::uint32_t IOCTL_KZ_SET_STREAMING = 0x220030;
constexpr std::uint32_t IOCTL_KZ_GET_VERSION = 0x22004C;
constexpr std::uint32_t IOCTL_KZ_GET_CLOCK_SOURCE = 0x220050;
constexpr std::uint32_t IOCTL_KZ_SET_CLOCK_SOURCE = 0x220054;
constexpr std::uint32_t IOCTL_KZ_SET_STREAM_MODE = 0x22005C;
constexpr std::uint32_t IOCTL_KZ_SET_HARDWARE_BLOCK = 0x220064;
constexpr std::uint32_t IOCTL_KZ_GET_HARDWARE_BLOCK = 0x220068;

// The version a matching driver library expects from IOCTL_KZ_GET_VERSION.
constexpr std::uint32_t kDriverVersion = 3216;
// IOCTL_KZ_GET_DEVICE_NAME and IOCTL_KZ_GET_PRODUCT_NAME fill at most this many bytes.
constexpr std::uint32_t kNameBufferSize = 255;

// Property requests of the control panel: device type 0x81CD, buffered, any access.
constexpr std::uint32_t IOCTL_CPL_MONITOR_ROUTING = 0x81CD2008;
constexpr std::uint32_t IOCTL_CPL_DIRECT_MONITOR = 0x81CD200C;
constexpr std::uint32_t IOCTL_CPL_INPUT_LEVEL = 0x81CD2010;
constexpr std::uint32_t IOCTL_CPL_OUTPUT_VOLUME = 0x81CD2014;
constexpr std::uint32_t IOCTL_CPL_OUTPUT_MUTE = 0x81CD2018;
constexpr std::uint32_t IOCTL_CPL_SYNC_SOURCE = 0x81CD2020;
constexpr std::uint32_t IOCTL_CPL_INPUT_SELECT = 0x81CD2024;
constexpr std::uint32_t IOCTL_CPL_PANEL_PRESENT = 0x81CD2028;
constexpr std::uint32_t IOCTL_CPL_SETTINGS_SYNC = 0x81CD2040;
constexpr std::uint32_t IOCTL_CPL_FIRMWARE_VERSION = 0x81CD2048;

struct DeviceInfo {
    std::uint32_t transferLengthMs;
    std::uint32_t sampleRate;
    std::uint32_t inputChannels;
    std::uint32_t inputBitDepth; // 16, 20, 24 or 32
    std::uint32_t outputChannels;
    std::uint32_t outputBitDepth;
    std::uint32_t configurationIndex; // into DescriptorBlock::configurations
};
static_assert(sizeof(DeviceInfo) == 28);
static_assert(offsetof(DeviceInfo, configurationIndex) == 24);

// DeviceInfo from the sample rate on.
struct DeviceFormat {
    std::uint32_t sampleRate;
    std::uint32_t inputChannels;
    std::uint32_t inputBitDepth;
    std::uint32_t outputChannels;
    std::uint32_t outputBitDepth;
    std::uint32_t configurationIndex;

    bool operator==(const DeviceFormat&) const = default;
};
static_assert(sizeof(DeviceFormat) == 24);
static_assert(offsetof(DeviceFormat, configurationIndex) == 20);

struct StreamingCommand {
    std::uint8_t start; // 1 start, 0 stop
    std::uint8_t reserved[3];
    // Address token of the caller's StreamExchangeArea (platform/kernel/addresstoken.h) when
    // starting, 0 when stopping.
    std::uint32_t area;
};
static_assert(sizeof(StreamingCommand) == 8);
static_assert(offsetof(StreamingCommand, area) == 4);

// A USB setup packet; `length` data bytes follow it in the same buffer.
struct ControlRequest {
    std::uint8_t requestType; // direction 0x00/0x80 | type 0x20 class | recipient 0x01 interface
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    std::uint16_t length;
};
static_assert(sizeof(ControlRequest) == 8);
static_assert(offsetof(ControlRequest, value) == 2 && offsetof(ControlRequest, index) == 4);
static_assert(offsetof(ControlRequest, length) == 6);

constexpr std::uint8_t kRequestDeviceToHost = 0x80;
constexpr std::uint8_t kRequestTypeClass = 0x20;
constexpr std::uint8_t kRequestRecipientInterface = 0x01;

// --- DescriptorBlock: the device's configurations as the driver parsed them. ---

struct DescriptorEndpoint {
    std::uint8_t address; // bit 7 set: device to host
    std::uint8_t reserved0;
    std::uint16_t maxPacketSize;
    std::uint8_t reserved[12];
};
static_assert(sizeof(DescriptorEndpoint) == 16);
static_assert(offsetof(DescriptorEndpoint, maxPacketSize) == 2);

constexpr int kMaxDiscreteRates = 20;

struct DescriptorFormat {
    std::uint8_t bitResolution;
    std::uint8_t channels;
    std::uint8_t continuous; // non-zero: lowestRate..highestRate
    std::uint8_t reserved0;
    std::uint32_t lowestRate;
    std::uint32_t highestRate;
    std::uint8_t rateCount; // at most kMaxDiscreteRates
    std::uint8_t reserved1[3];
    std::uint32_t rates[kMaxDiscreteRates];
};
static_assert(sizeof(DescriptorFormat) == 96);
static_assert(offsetof(DescriptorFormat, lowestRate) == 4 && offsetof(DescriptorFormat, highestRate) == 8);
static_assert(offsetof(DescriptorFormat, rateCount) == 12 && offsetof(DescriptorFormat, rates) == 16);

constexpr int kMaxEndpoints = 4;

struct DescriptorAlternateSetting {
    std::uint8_t reserved0;
    std::uint8_t endpointCount; // at most kMaxEndpoints
    std::uint8_t reserved1[2];
    DescriptorFormat format;
    DescriptorEndpoint endpoints[kMaxEndpoints];
};
static_assert(sizeof(DescriptorAlternateSetting) == 164);
static_assert(offsetof(DescriptorAlternateSetting, endpointCount) == 1);
static_assert(offsetof(DescriptorAlternateSetting, format) == 4);
static_assert(offsetof(DescriptorAlternateSetting, endpoints) == 100);

constexpr int kMaxAlternateSettings = 20;

struct DescriptorInterface {
    std::uint8_t reserved0[2];
    std::uint8_t alternateSettingCount; // at most kMaxAlternateSettings
    std::uint8_t reserved1;
    DescriptorAlternateSetting alternateSettings[kMaxAlternateSettings];
};
static_assert(sizeof(DescriptorInterface) == 3284);
static_assert(offsetof(DescriptorInterface, alternateSettingCount) == 2);
static_assert(offsetof(DescriptorInterface, alternateSettings) == 4);

constexpr int kMaxInterfaces = 10;

struct DescriptorConfiguration {
    std::uint8_t reserved0;
    std::uint8_t interfaceCount; // at most kMaxInterfaces
    std::uint8_t reserved1[2];
    DescriptorInterface interfaces[kMaxInterfaces];
};
static_assert(sizeof(DescriptorConfiguration) == 32844);
static_assert(offsetof(DescriptorConfiguration, interfaceCount) == 1);
static_assert(offsetof(DescriptorConfiguration, interfaces) == 4);

constexpr int kMaxConfigurations = 4;

struct DescriptorBlock {
    std::uint16_t vendorId;
    std::uint16_t productId;
    std::uint8_t configurationCount; // at most kMaxConfigurations
    std::uint8_t reserved[3];
    DescriptorConfiguration configurations[kMaxConfigurations];
};
static_assert(sizeof(DescriptorBlock) == 131384);
static_assert(offsetof(DescriptorBlock, productId) == 2);
static_assert(offsetof(DescriptorBlock, configurationCount) == 4);
static_assert(offsetof(DescriptorBlock, configurations) == 8);

// --- HardwareBlock: the device's mixers, clock sources and monitoring, read and written whole. ---

struct MixerChannel {
    std::int16_t minimum;
    std::int16_t value;
    std::int16_t maximum;
};
static_assert(sizeof(MixerChannel) == 6);

constexpr int kMaxMixerChannels = 8;

struct MixerUnit {
    char name[64];         // zero-terminated
    std::int16_t channels; // 0 not shown, -1 one master channel, n channels (1-8)
    std::uint8_t muteAvailable;
    std::uint8_t reserved0[3];
    std::uint8_t muteState; // 1 muted
    std::uint8_t volumeAvailable;
    std::uint8_t gangOff; // 0 channels ganged, non-zero independent
    std::uint8_t reserved1[3];
    MixerChannel channel[kMaxMixerChannels];
};
static_assert(sizeof(MixerUnit) == 124);
static_assert(offsetof(MixerUnit, channels) == 64 && offsetof(MixerUnit, muteAvailable) == 66);
static_assert(offsetof(MixerUnit, muteState) == 70 && offsetof(MixerUnit, volumeAvailable) == 71);
static_assert(offsetof(MixerUnit, gangOff) == 72 && offsetof(MixerUnit, channel) == 76);

constexpr int kMaxMixerUnits = 8;

enum MixerLayout : std::int32_t {
    kMixerLayoutSelector = 0, // one unit at a time, chosen in a list
    kMixerLayoutSideBySide = 1,
};

struct MixerSection {
    std::int32_t unitCount; // 0-8; 0 = section not shown
    std::int32_t layout;    // MixerLayout
    std::uint8_t reserved0[2];
    std::uint8_t selectedUnitMask; // for the selector layout: exactly one bit, bit i = unit i
    std::uint8_t reserved1;
    MixerUnit units[kMaxMixerUnits];
};
static_assert(sizeof(MixerSection) == 1004);
static_assert(offsetof(MixerSection, layout) == 4 && offsetof(MixerSection, selectedUnitMask) == 10);
static_assert(offsetof(MixerSection, units) == 12);

constexpr int kMaxSyncSources = 8;

struct HardwareBlock {
    MixerSection output;
    MixerSection input;
    std::int32_t syncSourceCount; // 0 = no clock-source row
    std::uint8_t clockSourceMask; // exactly one bit, bit i = source i
    char syncSourceNames[kMaxSyncSources][64];
    std::uint8_t reserved0[3];
    MixerSection monitor;
    std::uint8_t inputMonitoringPresent;
    std::uint8_t inputMonitoringAsioControlled;
    std::uint8_t inputMonitoringOn;
    std::uint8_t reserved1[2];
    std::uint8_t restartRequired; // cleared by the writer, set by the device in the returned block
    std::uint8_t reserved2[2];
};
static_assert(sizeof(HardwareBlock) == 3540);
static_assert(offsetof(HardwareBlock, input) == 1004 && offsetof(HardwareBlock, syncSourceCount) == 2008);
static_assert(offsetof(HardwareBlock, clockSourceMask) == 2012 &&
              offsetof(HardwareBlock, syncSourceNames) == 2013);
static_assert(offsetof(HardwareBlock, monitor) == 2528);
static_assert(offsetof(HardwareBlock, inputMonitoringPresent) == 3532);
static_assert(offsetof(HardwareBlock, inputMonitoringAsioControlled) == 3533);
static_assert(offsetof(HardwareBlock, inputMonitoringOn) == 3534);
static_assert(offsetof(HardwareBlock, restartRequired) == 3537);

// --- StreamExchangeArea: the two rings and status words shared while streaming. ---

static_assert(std::atomic<std::uint32_t>::is_always_lock_free && sizeof(std::atomic<std::uint32_t>) == 4);
static_assert(alignof(std::atomic<std::uint32_t>) == 4 && sizeof(std::atomic<std::int32_t>) == 4);
static_assert(sizeof(std::atomic<std::uint8_t>) == 1);

constexpr std::uint32_t kRingCapacity = 100800;

struct KzRingBuffer {
    std::atomic<std::uint32_t> writePosition;
    std::atomic<std::uint32_t> readPosition;
    std::atomic<std::uint32_t> fill; // bytes held
    std::uint8_t data[kRingCapacity];
};
static_assert(sizeof(KzRingBuffer) == 100812);
static_assert(offsetof(KzRingBuffer, readPosition) == 4 && offsetof(KzRingBuffer, fill) == 8);
static_assert(offsetof(KzRingBuffer, data) == 12);

constexpr std::uint32_t kDeviceStateGone = 1;

struct StreamExchangeArea {
    KzRingBuffer output;                    // host to device: the library writes, the kernel reads
    KzRingBuffer input;                     // device to host: the kernel writes, the library reads
    std::atomic<std::uint32_t> event;       // handle of the device's status event (library)
    std::atomic<std::uint32_t> deviceState; // kDeviceStateGone when the device is gone (kernel)
    std::atomic<std::uint32_t> elapsedMs;   // kernel adds, library reads and zeroes
    std::atomic<std::int32_t> pacing;       // bytes: library subtracts writes, kernel adds consumption
    std::atomic<std::uint8_t> discardFlag;  // kernel
    std::uint8_t reserved0[3];
    std::atomic<std::int32_t> startLevel; // frames (library)
    std::uint8_t reserved1[4];
    std::atomic<std::int32_t> discardCount; // bytes of output to drop: kernel sets, library counts down
};
static_assert(sizeof(StreamExchangeArea) == 201656);
static_assert(offsetof(StreamExchangeArea, input) == 100812 && offsetof(StreamExchangeArea, event) == 201624);
static_assert(offsetof(StreamExchangeArea, deviceState) == 201628);
static_assert(offsetof(StreamExchangeArea, elapsedMs) == 201632 &&
              offsetof(StreamExchangeArea, pacing) == 201636);
static_assert(offsetof(StreamExchangeArea, discardFlag) == 201640);
static_assert(offsetof(StreamExchangeArea, startLevel) == 201644);
static_assert(offsetof(StreamExchangeArea, discardCount) == 201652);

// --- Control panel records. ---

struct CplPropertyRequest {
    std::uint8_t set; // 1 write the value, 0 read it
    std::uint8_t reserved[7];
    std::uint32_t index; // channel or slot
    std::uint32_t value; // 16-bit properties use the low half
};
static_assert(sizeof(CplPropertyRequest) == 16);
static_assert(offsetof(CplPropertyRequest, index) == 8 && offsetof(CplPropertyRequest, value) == 12);

struct FirmwareVersionBlock {
    std::uint16_t version; // high byte major, low byte minor
    char16_t text[10];     // zero-terminated when shorter than 10 code units
};
static_assert(sizeof(FirmwareVersionBlock) == 22);
static_assert(offsetof(FirmwareVersionBlock, text) == 2);

// Bytes one packed sample of a bit depth takes, on the wire and in the rings: 16 → 2, 20 and 24 → 3,
// 32 → 4; any other depth 0, which callers treat as unsupported.
constexpr std::uint8_t bytesPerSample(int bitDepth) {
    switch (bitDepth) {
    case 16:
        return 2;
    case 20:
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

} // namespace kzaudio
