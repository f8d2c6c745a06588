/*
 * Answers control and stream requests out of the state in an AudioCore, taking no lock of its own.
 * serveControlCore and serveStreamCore zero the output count, choose a helper by request code and
 * return its status; property codes branch off before the control switch. The helpers check
 * lengths and device state before they change the core. One buffer carries both the value sent and
 * the answer, so a value has to be read or applied before the answer overwrites it.
 */
#include "sim/kernel/audio_requests.h"

#include "platform/base/winerror.h"
#include "sim/kernel/format_check.h"

#include <cstring>

namespace sim {

using namespace kzaudio;
using namespace platform;

namespace {

// Copies the bytes out instead of casting the pointer, so the buffer need not be aligned for T.
// The caller checks the length first; nothing here does.
template <typename T> T readValue(const std::uint8_t* buffer) {
    T value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

// The length test comes before the copy, so an answer that does not fit leaves the buffer and
// `returned` as they were. There are no partial answers.
template <typename T>
std::uint32_t writeValue(std::uint8_t* buffer, std::uint32_t outLen, const T& value,
                         std::uint32_t& returned) {
    if (outLen < sizeof value)
        return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(buffer, &value, sizeof value);
    returned = sizeof value;
    return ERROR_SUCCESS;
}

std::uint32_t writeName(std::uint8_t* buffer, std::uint32_t outLen, const char* name,
                        std::uint32_t& returned) {
    if (outLen == 0)
        return ERROR_INSUFFICIENT_BUFFER;
    // Keeps one byte for the terminator. With outLen 5, the name "abcdefg" becomes "abcd" plus a
    // zero and `returned` is 5; a shortened name still counts as success. The test for outLen 0
    // above keeps this subtraction from wrapping.
    std::uint32_t room = (outLen < kNameBufferSize ? outLen : kNameBufferSize) - 1;
    std::uint32_t n = 0;
    while (n < room && name[n])
        ++n;
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    returned = n + 1;
    return ERROR_SUCCESS;
}

// The value a "set" request carries: the start of the system buffer, which must hold it.
bool holds(std::uint32_t inLen, std::uint32_t outLen, std::uint32_t size) {
    // The buffer is as long as the larger of the two lengths, so that is the one that decides
    // whether reading `size` bytes stays inside it.
    return (inLen > outLen ? inLen : outLen) >= size;
}

std::uint32_t setFormat(AudioCore& core, const std::uint8_t* buffer, std::uint32_t inLen,
                        std::uint32_t outLen) {
    if (!holds(inLen, outLen, sizeof(DeviceFormat)))
        return ERROR_INSUFFICIENT_BUFFER;
    if (core.streaming)
        return ERROR_BAD_COMMAND; // the library stops streaming before it changes the format
    auto format = readValue<DeviceFormat>(buffer);
    // The format is checked against the device's descriptors before it is stored, so a refused
    // request leaves the current format in force.
    if (!offersFormat(*core.descriptors, format))
        return ERROR_INVALID_PARAMETER;
    core.format = format;
    return ERROR_SUCCESS;
}

std::uint32_t setClockSource(AudioCore& core, const std::uint8_t* buffer, std::uint32_t inLen,
                             std::uint32_t outLen) {
    if (!holds(inLen, outLen, 4))
        return ERROR_INSUFFICIENT_BUFFER;
    auto source = readValue<std::uint32_t>(buffer);
    if (source > 1)
        return ERROR_INVALID_PARAMETER;
    // Stored in the core even when there is a mixer, whose own setting is what
    // IOCTL_KZ_GET_CLOCK_SOURCE then reports. Source 1 is the internal clock, 0 the other one.
    core.clockSource = source;
    if (core.mixer)
        core.mixer->setInternalClock(source == 1);
    return ERROR_SUCCESS;
}

std::uint32_t propertyRequest(AudioCore& core, std::uint32_t code, std::uint8_t* buffer, std::uint32_t inLen,
                              std::uint32_t outLen, std::uint32_t& returned, CplPropertyRequest* seen) {
    if (!core.properties)
        return ERROR_INVALID_FUNCTION;
    // The request is answered in place with the same record, so both lengths must hold it, unlike
    // the plain "set" requests that accept either.
    if (inLen < sizeof(CplPropertyRequest) || outLen < sizeof(CplPropertyRequest))
        return ERROR_INSUFFICIENT_BUFFER;
    auto request = readValue<CplPropertyRequest>(buffer);
    // A `set` value other than 0 or 1 is refused before the property store sees the request. The
    // store works on the local copy, so the buffer changes only once the request has been served.
    bool served = request.set <= 1 && core.properties->handle(code, request);
    // Handed over before the result is tested, so the caller receives refused requests too.
    if (seen)
        *seen = request;
    if (!served)
        return ERROR_INVALID_PARAMETER;
    return writeValue(buffer, outLen, request, returned);
}

std::uint32_t hardwareBlock(AudioCore& core, std::uint32_t code, std::uint8_t* buffer, std::uint32_t inLen,
                            std::uint32_t outLen, std::uint32_t& returned, BlockWriteResult* write) {
    // Having a mixer is not enough: the core must also be marked as answering block requests, and
    // this holds for reads as well as writes.
    if (!core.mixer || !core.answersBlock)
        return ERROR_NOT_SUPPORTED;
    if (code == IOCTL_KZ_GET_HARDWARE_BLOCK)
        return writeValue(buffer, outLen, core.mixer->block(), returned);
    if (!holds(inLen, outLen, sizeof(HardwareBlock)))
        return ERROR_INSUFFICIENT_BUFFER;
    // Applied straight from the buffer, which then takes the answer: the block is too big to copy
    // onto a kernel stack.
    bool restart = core.mixer->apply(*reinterpret_cast<const HardwareBlock*>(buffer));
    if (write)
        write->restart = restart;
    // The block has been applied by now, so a caller that leaves no room for the answer still gets
    // success, with `returned` at 0.
    if (outLen < sizeof(HardwareBlock))
        return ERROR_SUCCESS;
    std::uint32_t status = writeValue(buffer, outLen, core.mixer->block(), returned);
    // Set after the copy, because writeValue has just overwritten the whole buffer and the flag
    // must tell the outcome of this write. The copy cannot have failed, as the room was tested
    // above.
    reinterpret_cast<HardwareBlock*>(buffer)->restartRequired = restart ? 1 : 0;
    return status;
}

} // namespace

DeviceInfo deviceInfoOf(const AudioCore& core) {
    const DeviceFormat& f = core.format;
    // The values are matched to DeviceInfo's fields by position, so a change of order there has to
    // be repeated here.
    return DeviceInfo{core.transferMs,  f.sampleRate,     f.inputChannels,     f.inputBitDepth,
                      f.outputChannels, f.outputBitDepth, f.configurationIndex};
}

bool isPropertyCode(std::uint32_t code) {
    switch (code) {
    case IOCTL_CPL_MONITOR_ROUTING:
    case IOCTL_CPL_DIRECT_MONITOR:
    case IOCTL_CPL_INPUT_LEVEL:
    case IOCTL_CPL_OUTPUT_VOLUME:
    case IOCTL_CPL_OUTPUT_MUTE:
    case IOCTL_CPL_SYNC_SOURCE:
    case IOCTL_CPL_INPUT_SELECT:
    case IOCTL_CPL_PANEL_PRESENT:
    case IOCTL_CPL_SETTINGS_SYNC:
        return true;
    default:
        return false;
    }
}

std::uint32_t serveControlCore(AudioCore& core, std::uint32_t code, std::uint8_t* buffer, std::uint32_t inLen,
                               std::uint32_t outLen, std::uint32_t& returned, CplPropertyRequest* property) {
    // Cleared up front so that the failure paths and the "set" requests, which never touch it,
    // report no output bytes.
    returned = 0;
    if (isPropertyCode(code))
        return propertyRequest(core, code, buffer, inLen, outLen, returned, property);
    switch (code) {
    case IOCTL_KZ_GET_DEVICE_NAME:
        return writeName(buffer, outLen, core.deviceName, returned);
    case IOCTL_KZ_GET_PRODUCT_NAME:
        return writeName(buffer, outLen, core.productName, returned);
    case IOCTL_KZ_GET_DESCRIPTORS:
        if (outLen < sizeof(DescriptorBlock))
            return ERROR_INSUFFICIENT_BUFFER;
        // `descriptors` is followed without a null test; whoever fills the core must set it before
        // requests arrive.
        std::memcpy(buffer, core.descriptors, sizeof(DescriptorBlock));
        returned = sizeof(DescriptorBlock);
        return ERROR_SUCCESS;
    case IOCTL_KZ_GET_INFO:
        return writeValue(buffer, outLen, deviceInfoOf(core), returned);
    case IOCTL_KZ_SET_TRANSFER_LENGTH: {
        if (!holds(inLen, outLen, 4))
            return ERROR_INSUFFICIENT_BUFFER;
        auto ms = readValue<std::uint32_t>(buffer);
        // Accepts 1 to 100 ms; 0 and 101 are both refused and the earlier length stays.
        if (ms == 0 || ms > kMaxTransferMs)
            return ERROR_INVALID_PARAMETER;
        core.transferMs = ms; // used from the next streaming start on
        return ERROR_SUCCESS;
    }
    case IOCTL_KZ_SET_FORMAT:
        return setFormat(core, buffer, inLen, outLen);
    case IOCTL_KZ_GET_VERSION:
        return writeValue(buffer, outLen, core.driverVersion, returned);
    case IOCTL_KZ_GET_CLOCK_SOURCE: {
        // The mixer's clock setting wins where there is one, since it can differ from the core's
        // field, which is the fallback for devices without a mixer.
        std::uint32_t source = core.mixer ? (core.mixer->internalClock() ? 1 : 0) : core.clockSource;
        return writeValue(buffer, outLen, source, returned);
    }
    case IOCTL_KZ_SET_CLOCK_SOURCE:
        return setClockSource(core, buffer, inLen, outLen);
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

std::uint32_t serveStreamCore(AudioCore& core, std::uint32_t code, std::uint8_t* buffer, std::uint32_t inLen,
                              std::uint32_t outLen, std::uint32_t& returned, BlockWriteResult* write) {
    returned = 0;
    switch (code) {
    case IOCTL_KZ_SET_STREAM_MODE:
        // The mode is a single byte, so one byte in either direction is enough.
        if (!holds(inLen, outLen, 1))
            return ERROR_INSUFFICIENT_BUFFER;
        if (buffer[0] != 0)
            return ERROR_INVALID_PARAMETER; // 0 is the only stream mode this device knows
        core.streamMode = buffer[0];
        return ERROR_SUCCESS;
    case IOCTL_KZ_SET_HARDWARE_BLOCK:
    case IOCTL_KZ_GET_HARDWARE_BLOCK:
        return hardwareBlock(core, code, buffer, inLen, outLen, returned, write);
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

} // namespace sim
