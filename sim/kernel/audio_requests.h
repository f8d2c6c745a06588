#pragma once

// The answers of the kernel audio driver stand-in that come from what a device holds: names,
// descriptors, format, transfer length, version, clock source, stream mode, the hardware block and
// the control panel's property requests. Shared by the Linux stand-in (SimDevice, which adds the
// machine, the request logs, the family hardware, the firmware and streaming around it) and the
// native one for Windows (sim/winaudio). It allocates nothing and throws nothing, so a kernel
// driver runs it as it is.
//
// `buffer` is the request's system buffer of max(inLen, outLen) bytes: values sent are read from
// its start, results written to it, nothing beyond it. Results are ERROR_SUCCESS or a Windows
// error code, with the bytes of output in `returned`. Threads: the caller serialises the requests
// of one device (SimDevice's device lock, the native driver's spin lock); the core owns nothing.

#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/arcus_mixer.h"
#include "sim/arcus/property_store.h"

#include <cstdint>

namespace sim {

inline constexpr std::uint32_t kDefaultTransferMs = 10;
inline constexpr std::uint32_t kMaxTransferMs = 100;

struct AudioCore {
    const char* deviceName = "";
    const char* productName = "";
    const kzaudio::DescriptorBlock* descriptors = nullptr; // never null while requests arrive
    kzaudio::DeviceFormat format{};
    std::uint32_t transferMs = kDefaultTransferMs;
    std::uint32_t driverVersion = kzaudio::kDriverVersion;
    std::uint32_t clockSource = 1; // internal, for devices without the interface's mixer
    std::uint8_t streamMode = 0;
    bool streaming = false;              // a format change is refused meanwhile
    ArcusMixer* mixer = nullptr;         // the interface's; null for other products
    bool answersBlock = false;           // the hardware-block requests are served (a layout)
    PropertyStore* properties = nullptr; // the interface's property values in its audio modes
};

// What a hardware-block write did, for the caller's log.
struct BlockWriteResult {
    bool restart = false; // the answer asked for a restart
};

kzaudio::DeviceInfo deviceInfoOf(const AudioCore& core);

// Whether the code is a property request of the control panel (its first byte says whether it sets).
bool isPropertyCode(std::uint32_t code);

// The control file's requests the core answers: every one but IOCTL_KZ_CONTROL_REQUEST and
// IOCTL_CPL_FIRMWARE_VERSION (ERROR_INVALID_FUNCTION for those and unknown codes). Property
// requests also hand back the request as the store left it in `property`, where given.
std::uint32_t serveControlCore(AudioCore& core, std::uint32_t code, std::uint8_t* buffer, std::uint32_t inLen,
                               std::uint32_t outLen, std::uint32_t& returned,
                               kzaudio::CplPropertyRequest* property = nullptr);
// The stream file's, but for IOCTL_KZ_SET_STREAMING: the stream mode and the hardware block.
std::uint32_t serveStreamCore(AudioCore& core, std::uint32_t code, std::uint8_t* buffer, std::uint32_t inLen,
                              std::uint32_t outLen, std::uint32_t& returned,
                              BlockWriteResult* write = nullptr);

} // namespace sim
