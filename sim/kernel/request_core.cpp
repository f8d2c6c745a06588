// The requests of the control file and the stream file, with their buffer checks. A request whose
// buffer is too small for its record, an unknown code, or a value the device does not take fails
// with nothing returned.

#include "platform/base/winerror.h"
#include "platform/kernel/addresstoken.h"
#include "sim/arcus/block_fields.h"
#include "sim/kernel/sim_device.h"

#include <algorithm>
#include <cstring>

namespace sim {

using namespace kzaudio;
using namespace platform;

namespace {

template <typename T> T readValue(const uint8_t* buffer) {
    // Copied rather than cast, since nothing says the buffer is aligned for T. The length is for
    // the caller to check first.
    T value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

template <typename T>
uint32_t writeValue(uint8_t* buffer, uint32_t outLen, const T& value, uint32_t& returned) {
    // On refusal returned is left alone, so it keeps the 0 that the entry point stored.
    if (outLen < sizeof value)
        return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(buffer, &value, sizeof value);
    returned = sizeof value;
    return ERROR_SUCCESS;
}

// The value a "set" request carries: the start of the system buffer, which must hold it.
bool holds(uint32_t inLen, uint32_t outLen, size_t size) {
    // One buffer carries both the request and the answer, so its size is the longer of the two
    // lengths.
    return std::max(inLen, outLen) >= size;
}

// No is served by this device alone. The other two go through m_link when there is one, which is
// told whether the state may change.
enum class Lasting { No, Reads, Changes };

// Whether a request touches state that outlives the process (device_state.h), and whether it may
// change it.
Lasting lastingOf(uint32_t code, const uint8_t* buffer, uint32_t inLen, uint32_t outLen) {
    uint32_t size = std::max(inLen, outLen);
    if (isPropertyCode(code))
        return size >= 1 && buffer[0] == 1 ? Lasting::Changes : Lasting::Reads;
    switch (code) {
    case IOCTL_KZ_GET_VERSION:
    case IOCTL_KZ_GET_CLOCK_SOURCE:
    case IOCTL_CPL_FIRMWARE_VERSION:
        return Lasting::Reads;
    // Reads among these change the request log (and a block read may use up a failure).
    case IOCTL_KZ_CONTROL_REQUEST:
    case IOCTL_KZ_GET_HARDWARE_BLOCK:
    case IOCTL_KZ_SET_CLOCK_SOURCE:
    case IOCTL_KZ_SET_HARDWARE_BLOCK:
        return Lasting::Changes;
    // A new code that touches DeviceState must be listed above, or it will be served without the
    // link.
    default:
        return Lasting::No;
    }
}

} // namespace

uint32_t SimDevice::controlRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                   uint32_t& returned) {
    returned = 0;
    // The device lock is taken inside serveControl, not here, so the link is entered without it.
    // Taking m_mutex first would reverse the lock order used for the streaming claim.
    Lasting lasting = m_link ? lastingOf(code, buffer, inLen, outLen) : Lasting::No;
    if (lasting == Lasting::No)
        return serveControl(code, buffer, inLen, outLen, returned);
    return m_link->serve(*this, lasting == Lasting::Changes,
                         [&] { return serveControl(code, buffer, inLen, outLen, returned); });
}

uint32_t SimDevice::serveControl(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                 uint32_t& returned) {
    std::lock_guard lock(m_mutex);
    // Tested under the same lock as the work that follows, so unplug() cannot slip in between.
    if (!m_present)
        return ERROR_DEVICE_NOT_CONNECTED;
    if (isPropertyCode(code))
        return propertyRequest(code, buffer, inLen, outLen, returned);
    switch (code) {
    case IOCTL_KZ_CONTROL_REQUEST:
        return controlClassRequest(buffer, inLen, outLen, returned);
    case IOCTL_CPL_FIRMWARE_VERSION:
        return firmwareVersion(buffer, outLen, returned);
    default:
        return serveControlCore(m_core, code, buffer, inLen, outLen, returned);
    }
}

uint32_t SimDevice::controlClassRequest(uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                        uint32_t& returned) {
    if (inLen < sizeof(ControlRequest))
        return ERROR_INSUFFICIENT_BUFFER;
    auto setup = readValue<ControlRequest>(buffer);
    bool deviceToHost = setup.requestType & kRequestDeviceToHost;
    // The data stage follows the header in the same buffer: with length 2, total is the header
    // size plus 2.
    uint32_t total = uint32_t(sizeof setup) + setup.length;
    // The input must cover the data stage even for a read; the output length matters only when
    // data goes back.
    if (inLen < total || (deviceToHost && outLen < total))
        return ERROR_INSUFFICIENT_BUFFER;
    std::span<uint8_t> data(buffer + sizeof setup, setup.length);
    RequestRecord record;
    record.setup = ControlSetup{setup.requestType, setup.request, setup.value, setup.index, setup.length};
    // Data sent to the device is copied before the target gets its writable span, an answer only
    // after it was served. A refused read is therefore logged without data.
    if (!deviceToHost)
        record.data.assign(data.begin(), data.end());
    uint32_t status = classRequest(record.setup, data);
    record.served = status == ERROR_SUCCESS;
    if (deviceToHost && record.served)
        record.data.assign(data.begin(), data.end());
    // Refused requests are logged as well, but one whose buffer was too short has returned above
    // and leaves no record.
    m_requestLog.add(std::move(record));
    // For a read the returned size counts the header along with the data.
    if (status == ERROR_SUCCESS)
        returned = deviceToHost ? total : 0;
    return status;
}

uint32_t SimDevice::classRequest(const ControlSetup& setup, std::span<uint8_t> data) {
    // The mask drops the direction bit, so 0x21 (to the device) and 0xA1 (from it) both compare as
    // 0x21.
    if ((setup.requestType & 0x7F) != (kRequestTypeClass | kRequestRecipientInterface))
        return ERROR_INVALID_PARAMETER;
    // The constructor makes at most one of the two, by product family. The cast gives both arms of
    // the conditional a common pointer type.
    ClassControlTarget* target = m_tarvo ? static_cast<ClassControlTarget*>(m_tarvo.get()) : m_quillen.get();
    // Without such a unit, or refused by it: the device stalls.
    return target && target->handle(setup, data) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}

uint32_t SimDevice::propertyRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                    uint32_t& returned) {
    if (!m_properties)
        return ERROR_INVALID_FUNCTION;
    // Reads and writes alike need room for the whole record in both directions.
    if (inLen < sizeof(CplPropertyRequest) || outLen < sizeof(CplPropertyRequest))
        return ERROR_INSUFFICIENT_BUFFER;
    auto request = readValue<CplPropertyRequest>(buffer);
    PropertyRecord record{code, request.set == 1, request.index, request.value, false};
    // A failure set by a test is used up before the core runs, so the property store does not see
    // the request. The record keeps the value as sent, marked as not served.
    if (m_propertyLog.takeFailure(code, request.index)) {
        m_propertyLog.add(record);
        return ERROR_GEN_FAILURE;
    }
    uint32_t status = serveControlCore(m_core, code, buffer, inLen, outLen, returned, &request);
    // The core was given the request to work on, so for a read the value to log is the one found
    // there afterwards.
    record.value = request.value;
    record.served = status == ERROR_SUCCESS;
    m_propertyLog.add(record);
    return status;
}

uint32_t SimDevice::firmwareVersion(uint8_t* buffer, uint32_t outLen, uint32_t& returned) {
    auto version = m_flash.firmwareVersion();
    // Besides other families, a flash from which no version can be read ends here.
    if (m_product.family != Family::Arcus || !version)
        return ERROR_NOT_SUPPORTED;
    FirmwareVersionBlock block{};
    block.version = version->version;
    // At most 10 characters are copied, so a name of 12 loses its last 2. The block starts zeroed,
    // so zeros follow a shorter name.
    std::copy_n(version->name.begin(), std::min<size_t>(version->name.size(), 10), block.text);
    return writeValue(buffer, outLen, block, returned);
}

uint32_t SimDevice::streamRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                  uint32_t& returned, const void* file) {
    returned = 0;
    // Streaming goes its own way because it needs the file as owner and takes a machine-wide claim
    // instead of a pass through serve.
    if (code == IOCTL_KZ_SET_STREAMING)
        return streamingRequest(buffer, inLen, outLen, file);
    Lasting lasting = m_link ? lastingOf(code, buffer, inLen, outLen) : Lasting::No;
    if (lasting == Lasting::No)
        return serveStream(code, buffer, inLen, outLen, returned);
    return m_link->serve(*this, lasting == Lasting::Changes,
                         [&] { return serveStream(code, buffer, inLen, outLen, returned); });
}

uint32_t SimDevice::serveStream(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                uint32_t& returned) {
    std::lock_guard lock(m_mutex);
    if (!m_present)
        return ERROR_DEVICE_NOT_CONNECTED;
    if (code == IOCTL_KZ_SET_HARDWARE_BLOCK || code == IOCTL_KZ_GET_HARDWARE_BLOCK)
        return hardwareBlockRequest(code, buffer, inLen, outLen, returned);
    return serveStreamCore(m_core, code, buffer, inLen, outLen, returned);
}

uint32_t SimDevice::streamingRequest(const uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                     const void* file) {
    if (!holds(inLen, outLen, sizeof(StreamingCommand)))
        return ERROR_INSUFFICIENT_BUFFER;
    auto command = readValue<StreamingCommand>(buffer);
    // Only 0 (stop) and 1 (start) are commands.
    if (command.start > 1)
        return ERROR_INVALID_PARAMETER;
    // The machine-wide claim is taken before the device lock, in the link's lock order.
    if (command.start && m_link) {
        if (!m_link->claimStreaming(m_engine.glitches()))
            return ERROR_BUSY;
        // Remembered so that releaseClaim knows there is something to give back. The claim comes
        // before it is known whether the start will work.
        m_claimed.store(true);
    }
    uint32_t result = ERROR_DEVICE_NOT_CONNECTED;
    bool streamingAfter = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_present)
            result = setStreaming(command, file);
        streamingAfter = m_core.streaming;
    }
    // What counts is whether the device still streams, not the result. A start refused because
    // another file is streaming must leave that stream its claim; a stop or a start that failed
    // gives the claim back. This happens after the lock is released, as the link is not called
    // under it.
    if (!streamingAfter)
        releaseClaim();
    return result;
}

uint32_t SimDevice::setStreaming(const StreamingCommand& command, const void* file) {
    // One stream at a time: another file's start is refused, and its stop is none of its business.
    if (m_core.streaming && m_streamOwner != file)
        return command.start ? ERROR_BUSY : ERROR_SUCCESS;
    // A start from the owner while streaming is a restart on the new area. As the old stream ends
    // first, a start that then fails leaves the device stopped.
    stopStreaming();
    if (!command.start)
        return ERROR_SUCCESS;
    auto* area =
        static_cast<StreamExchangeArea*>(resolveAddressToken(command.area, sizeof(StreamExchangeArea)));
    // A token that does not resolve to a whole area, or a format without a rate, gives nothing to
    // stream with.
    if (!area || m_core.format.sampleRate == 0)
        return ERROR_INVALID_PARAMETER;
    // The engine gets its area and format before the pacer runs, because the pacer's ticks call
    // m_engine.step.
    m_engine.start(area, streamFormatOf(m_core.format));
    m_pacer.start([this](uint32_t ms) { m_engine.step(ms); }, m_core.transferMs);
    m_core.streaming = true;
    m_streamOwner = file;
    return ERROR_SUCCESS;
}

uint32_t SimDevice::hardwareBlockRequest(uint32_t code, uint8_t* buffer, uint32_t inLen, uint32_t outLen,
                                         uint32_t& returned) {
    if (!answersBlock())
        return ERROR_NOT_SUPPORTED;
    RequestRecord record;
    if (code == IOCTL_KZ_GET_HARDWARE_BLOCK) {
        if (outLen < sizeof(HardwareBlock))
            return ERROR_INSUFFICIENT_BUFFER;
        record.kind = RequestRecord::Kind::BlockRead;
        // With a count of 2 the next two reads fail and the third is served. A read with too small
        // a buffer returned above and uses up no failure.
        record.served = m_blockReadFailures == 0;
        m_requestLog.add(record);
        if (!record.served) {
            --m_blockReadFailures;
            return ERROR_GEN_FAILURE;
        }
        return serveStreamCore(m_core, code, buffer, inLen, outLen, returned);
    }
    if (!holds(inLen, outLen, sizeof(HardwareBlock)))
        return ERROR_INSUFFICIENT_BUFFER;
    auto written = readValue<HardwareBlock>(buffer);
    // Taken before the core applies the write, since the log tells what the written block changes
    // against the one held until then.
    HardwareBlock before = m_mixer->block();
    BlockWriteResult result;
    uint32_t status = serveStreamCore(m_core, code, buffer, inLen, outLen, returned, &result);
    record.kind = RequestRecord::Kind::BlockWrite;
    record.served = true;
    record.restart = result.restart;
    record.changes = blockChanges(before, written);
    m_requestLog.add(record);
    return status;
}

} // namespace sim
