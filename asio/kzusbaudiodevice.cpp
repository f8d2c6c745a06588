/*
 * Opens and closes the two files of a kernel-driven USB device and carries its requests. identify
 * opens both, reads the names and descriptors, checks the driver version and then passes on to the
 * base class. Most calls go through request, which refuses a closed handle; controlRequest packs
 * its own buffer because its data follows a header. Device information, clock source and control
 * requests use the control file, while stream mode and hardware blocks use the stream file. close
 * can therefore drop the stream file alone and keep the control file for a format change.
 */
#include "asio/kzusbaudiodevice.h"

#include "kztools/inc/kzmessagebox.h"
#include "platform/devices/deviceio.h"
#include "platform/kernel/addresstoken.h"
#include "platform/kernel/event.h"
#include "platform/time/time.h"

#include <cstring>
#include <memory>
#include <new>

using namespace kzaudio;
using namespace platform;

namespace {

constexpr uint32_t kAccess = GENERIC_READ | GENERIC_WRITE;
constexpr uint32_t kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

Handle openFile(const std::string& name) {
    return createFile(name, kAccess, kShare, OPEN_EXISTING, 0);
}

// Resetting the handle makes a second call harmless and lets open see that the file must be opened
// again.
void closeFile(Handle& file) {
    if (file == INVALID_HANDLE_VALUE)
        return;
    closeHandle(file);
    file = INVALID_HANDLE_VALUE;
}

} // namespace

KzUsbAudioDevice::KzUsbAudioDevice(const char* devicePath, int32_t deviceNumber)
    : KzAudioDevice(deviceNumber), m_path(devicePath ? devicePath : "") {
    // The event must exist before resetArea, which passes its handle on together with the area.
    m_event = createEvent(true, false);
    m_areaToken = registerAddressToken(m_area.get(), sizeof(StreamExchangeArea));
    resetArea(1000);
}

KzUsbAudioDevice::~KzUsbAudioDevice() {
    // The mixers say goodbye to their hardware, so they go while the device is still open.
    destroyMixers();
    // The streaming stop inside close has to go out while the area's token and the event still
    // exist.
    close(false);
    releaseAddressToken(m_areaToken);
    if (m_event)
        closeHandle(m_event);
}

// Opens only what is closed, so after close(true) just the stream file is reopened. On failure one
// of the two may stay open, which the caller has to deal with.
bool KzUsbAudioDevice::open() {
    if (m_control == INVALID_HANDLE_VALUE)
        m_control = openFile(m_path);
    if (m_stream == INVALID_HANDLE_VALUE)
        m_stream = openFile(m_path + "\\IO");
    return isOpen();
}

bool KzUsbAudioDevice::isOpen() const {
    return m_control != INVALID_HANDLE_VALUE && m_stream != INVALID_HANDLE_VALUE;
}

// Takes at least 600 ms when the stream file is open and skips the waits when it is not, so
// repeated calls are cheap.
void KzUsbAudioDevice::close(bool keepControlHandle) {
    if (m_stream != INVALID_HANDLE_VALUE) {
        // The kernel driver needs time to finish the transfers in flight on either side of the stop.
        sleepMs(300);
        // Passing the remembered figures keeps them unchanged in setStreaming, so setFormat can
        // restart with them after this stop.
        setStreaming(false, m_startLevel, m_bufferSize);
        sleepMs(300);
        closeFile(m_stream);
    }
    if (!keepControlHandle)
        closeFile(m_control);
}

// With a closed handle the function returns before it touches *returned, so callers that compare
// the count start it at 0.
bool KzUsbAudioDevice::request(Handle file, uint32_t code, void* buffer, uint32_t size, uint32_t* returned) {
    if (file == INVALID_HANDLE_VALUE)
        return false;
    uint32_t got = 0;
    bool ok = deviceIoControl(file, code, nullptr, 0, buffer, size, &got, nullptr);
    if (returned)
        *returned = got;
    return ok;
}

bool KzUsbAudioDevice::readName(uint32_t code, KzString& name) {
    // The driver is told of one byte less than the array holds, which leaves room for the
    // terminator.
    char text[kNameBufferSize + 1] = {};
    if (!request(m_control, code, text, kNameBufferSize))
        return false;
    name = text; // the last byte stays zero whatever the driver wrote
    return true;
}

void KzUsbAudioDevice::checkVersion() {
    uint32_t version = 0;
    bool answered = request(m_control, IOCTL_KZ_GET_VERSION, &version, sizeof version);
    if (version == kDriverVersion)
        return;
    // Any version but the expected one closes both files, before the message box holds up the
    // thread.
    close(false);
    // A device that vanished meanwhile has no driver to complain about.
    if (!answered)
        return;
    const char* text =
        version > kDriverVersion
            ? "There is a newer USB driver installed. Please install the corresponding new ASIO driver."
            : "There is a old USB driver installed. Please install the corresponding new USB driver.";
    KzMessageBox().show(KzMessageBox::Error, text, "Error");
}

bool KzUsbAudioDevice::identify(const KzRegistryKey& settings) {
    if (!open()) {
        // Half open is of no use: give back whichever file did open.
        close(false);
        return false;
    }
    // The names and descriptors are not required: if one of these requests fails, identification
    // goes on without it.
    readName(IOCTL_KZ_GET_DEVICE_NAME, m_deviceName);
    readName(IOCTL_KZ_GET_PRODUCT_NAME, m_productName);
    request(m_control, IOCTL_KZ_GET_DESCRIPTORS, m_descriptors.get(), sizeof(DescriptorBlock));
    checkVersion();
    return KzAudioDevice::identify(settings);
}

bool KzUsbAudioDevice::controlRequest(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request,
                                      uint16_t value, uint16_t index, uint16_t length, uint8_t* data) {
    // Null data is accepted only for a request without a data stage, that is, with length 0.
    if (m_control == INVALID_HANDLE_VALUE || (length && !data))
        return false;
    // One buffer serves as input and output: the setup header first, then the data bytes.
    uint32_t size = sizeof(ControlRequest) + length;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer)
        return false;
    ControlRequest setup{uint8_t(direction | type | recipient), request, value, index, length};
    std::memcpy(buffer.get(), &setup, sizeof setup);
    // Data is copied in only on its way to the device. For a read the space is zeroed, so bytes
    // the driver does not fill reach the caller as 0 and not as leftover heap contents.
    bool toDevice = (direction & kRequestDeviceToHost) == 0;
    if (toDevice)
        std::memcpy(buffer.get() + sizeof setup, data, length);
    else
        std::memset(buffer.get() + sizeof setup, 0, length);
    uint32_t returned = 0;
    if (!deviceIoControl(m_control, IOCTL_KZ_CONTROL_REQUEST, buffer.get(), size, buffer.get(), size,
                         &returned, nullptr))
        return false;
    if (!toDevice)
        std::memcpy(data, buffer.get() + sizeof setup, length);
    return true;
}

bool KzUsbAudioDevice::setTransferLength(uint32_t ms) {
    return request(m_control, IOCTL_KZ_SET_TRANSFER_LENGTH, &ms, sizeof ms);
}

bool KzUsbAudioDevice::getInfo(DeviceInfo& info) {
    // The caller's struct is cleared at once and filled only from a full-sized answer, so a
    // failure leaves zeros and never a partial result.
    info = {};
    uint32_t returned = 0;
    DeviceInfo read{};
    if (!request(m_control, IOCTL_KZ_GET_INFO, &read, sizeof read, &returned) || returned != sizeof read)
        return false;
    info = read;
    return true;
}

int32_t KzUsbAudioDevice::getClockSource() {
    int32_t source = 0;
    uint32_t returned = 0;
    // A failed or short answer gives 0, which a caller cannot tell from a source numbered 0.
    if (!request(m_control, IOCTL_KZ_GET_CLOCK_SOURCE, &source, sizeof source, &returned) ||
        returned != sizeof source)
        return 0;
    return source;
}

bool KzUsbAudioDevice::setClockSource(int32_t source) {
    return request(m_control, IOCTL_KZ_SET_CLOCK_SOURCE, &source, sizeof source);
}

bool KzUsbAudioDevice::setStreamMode(uint8_t mode) {
    return request(m_stream, IOCTL_KZ_SET_STREAM_MODE, &mode, sizeof mode);
}

bool KzUsbAudioDevice::getHardwareBlock(HardwareBlock& block) {
    std::memset(&block, 0, sizeof block);
    if (!request(m_stream, IOCTL_KZ_GET_HARDWARE_BLOCK, &block, sizeof block))
        return false;
    // A request that succeeds but describes no units, sync sources or input monitoring counts as
    // having no hardware block.
    return block.output.unitCount > 0 || block.input.unitCount > 0 || block.monitor.unitCount > 0 ||
           block.syncSourceCount > 0 || block.inputMonitoringPresent;
}

bool KzUsbAudioDevice::setHardwareBlock(HardwareBlock& block) {
    // Cleared first, so that a nonzero value after the call can only come from the driver, which
    // answers in the same buffer.
    block.restartRequired = 0;
    return request(m_stream, IOCTL_KZ_SET_HARDWARE_BLOCK, &block, sizeof block);
}
