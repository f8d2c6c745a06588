/*
 * Finds the device among the present interfaces, opens it and carries property requests over the
 * one handle. OpenDevice closes the old handle, scans the USB interfaces and then, if needed, the
 * audio interfaces, and passes the chosen path to openSelected. GetProperty and SetProperty both
 * go through propertyRequest to DeviceRequest, which reads the atomic handle anew for each call. A
 * separate semaphore handle serves the single-instance test and is released in the destructor.
 */
#include "cpl/devicelink.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/deviceio.h"
#include "platform/devices/setupapi.h"
#include "platform/kernel/semaphore.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstring>
#include <optional>

namespace cpl {

using namespace platform;

namespace {

// A text property of the device (friendly name, description) into a buffer of the display
// name's size: nothing when the device lacks it or it does not fit.
std::optional<std::string> deviceText(HDEVINFO set, const SpDevinfoData& device, std::uint32_t property) {
    char buffer[kDisplayNameBytes] = {};
    std::uint32_t type = 0;
    if (!setupDiGetDeviceRegistryProperty(set, &device, property, &type, buffer, sizeof buffer, nullptr))
        return std::nullopt;
    // The bounded length copes with a text that fills the buffer without a terminator.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// The path of the index-th interface in the set, with its device; nothing when the system has no
// more (or cannot say).
std::optional<std::string> interfacePath(HDEVINFO set, SpDeviceInterfaceData& data, SpDevinfoData& device) {
    std::uint32_t required = 0;
    // The first call only asks for the size and is expected to fail, so its result is ignored. If
    // it reports nothing, required stays 0 and the test below ends the lookup.
    setupDiGetDeviceInterfaceDetail(set, &data, nullptr, 0, &required, nullptr);
    if (required < sizeof(SpDeviceInterfaceDetailData))
        return std::nullopt;
    std::vector<char> storage(required);
    auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(storage.data());
    // cbSize takes the size of the fixed structure, not of the buffer, as SetupAPI demands; the
    // buffer's size goes in as an argument.
    detail->cbSize = sizeof(SpDeviceInterfaceDetailData);
    device.cbSize = sizeof device;
    if (!setupDiGetDeviceInterfaceDetail(set, &data, detail, required, nullptr, &device))
        return std::nullopt;
    // The path begins directly after the cbSize field and runs on past the declared structure, so
    // its length is bounded by the rest of the storage.
    const char* path = storage.data() + sizeof detail->cbSize;
    return std::string(path, strnlen(path, storage.size() - sizeof detail->cbSize));
}

} // namespace

DeviceLink::~DeviceLink() {
    CloseDevice();
    if (m_instance)
        closeHandle(m_instance);
}

bool DeviceLink::IsFirstInstance() {
    // An earlier handle of this object must go first, or a second call would find its own
    // semaphore and answer false.
    if (m_instance)
        closeHandle(m_instance);
    m_instance = createSemaphore(0, 1, kInstanceName);
    // Creating a semaphore that already exists still yields a valid handle, so only the last error
    // tells the cases apart. It must be read before any other system call can change it. If no
    // handle could be made, the answer is true.
    return !(m_instance && lastError() == ERROR_ALREADY_EXISTS);
}

std::vector<DeviceInterfaceEntry> DeviceLink::EnumerateInterfaces(const Guid& interfaceClass) {
    std::vector<DeviceInterfaceEntry> entries;
    HDEVINFO set = setupDiGetClassDevs(&interfaceClass, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return entries;
    for (std::uint32_t index = 0;; ++index) {
        SpDeviceInterfaceData data{};
        data.cbSize = sizeof data;
        if (!setupDiEnumDeviceInterfaces(set, &interfaceClass, index, &data))
            break;
        SpDevinfoData device{};
        auto path = interfacePath(set, data, device);
        // An interface without a readable path is skipped and the listing goes on; only a failed
        // enumeration call ends the loop.
        if (!path)
            continue;
        auto name = deviceText(set, device, SPDRP_FRIENDLYNAME);
        if (!name)
            name = deviceText(set, device, SPDRP_DEVICEDESC);
        // The path is cut to 255 characters, the most that the 256-byte text buffer holds beside
        // its terminator.
        if (!name)
            name = path->substr(0, kDisplayNameBytes - 1);
        entries.push_back({std::move(*path), std::move(*name)});
    }
    setupDiDestroyDeviceInfoList(set);
    return entries;
}

HardwareMode DeviceLink::LookupMode(const std::string& devicePath) {
    ModeMatch match = matchMode(devicePath);
    m_modeText = match.text;
    return match.mode;
}

DeviceState DeviceLink::OpenDevice() {
    m_deviceFound = false;
    bool knownDeviceSeen = false;
    CloseDevice();
    std::string selected;
    // A device in firmware-update mode takes precedence, and the audio interfaces are listed only
    // when none is found. If several match, the last one listed is taken.
    for (const auto& entry : EnumerateInterfaces(kzaudio::GUID_DEVINTERFACE_USB_DEVICE)) {
        HardwareMode mode = LookupMode(entry.path);
        if (mode == kFirmwareUpdateMode) {
            selected = entry.path;
            m_deviceFound = true;
        }
        // Remembers a known device in any mode. If it shows up here in an audio mode but no
        // matching audio interface follows, the result is DriverNotLoaded instead of NoDevice.
        knownDeviceSeen |= mode != kNoHardwareMode;
    }
    if (selected.empty()) {
        for (const auto& entry : EnumerateInterfaces(kzaudio::KSCATEGORY_AUDIO)) {
            // Both tests are needed: the path must belong to a known device, and the name must
            // mark the interface as the one to open.
            if (LookupMode(entry.path) != kNoHardwareMode &&
                entry.name.find(kAudioInterfaceName) != std::string::npos) {
                selected = entry.path;
                m_deviceFound = true;
            }
        }
    }
    if (selected.empty()) {
        m_state = knownDeviceSeen ? DeviceState::DriverNotLoaded : DeviceState::NoDevice;
        return m_state;
    }
    return openSelected(selected);
}

DeviceState DeviceLink::openSelected(const std::string& path) {
    Handle device = createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
    if (device == INVALID_HANDLE_VALUE) {
        // The device can disappear between listing and opening, so the flag set during the scan is
        // taken back.
        m_deviceFound = false;
        m_state = DeviceState::NoDevice;
        return m_state;
    }
    // The handle must be stored before SetProperty below, which reaches the device through
    // deviceHandle(). The release store pairs with the acquire load there.
    m_device.store(device, std::memory_order_release);
    // Sent once in the life of the object, not at each reopening.
    if (!m_panelPresentSent) {
        SetProperty(kzaudio::IOCTL_CPL_PANEL_PRESENT, 0, 1, 16);
        m_panelPresentSent = true;
    }
    m_state = DeviceState::Ready;
    return m_state;
}

void DeviceLink::CloseDevice() {
    // The exchange hands the handle to a single caller, so it is closed once, and requests that
    // start afterwards see the invalid value. A call with nothing open leaves the state untouched.
    Handle device = m_device.exchange(INVALID_HANDLE_VALUE, std::memory_order_acq_rel);
    if (device == INVALID_HANDLE_VALUE)
        return;
    closeHandle(device);
    m_state = DeviceState::NoDevice;
}

bool DeviceLink::DeviceRequest(std::uint32_t code, const void* input, std::uint32_t inputSize, void* output,
                               std::uint32_t outputSize) {
    // Loaded once, so the value tested is the value used even if another thread closes the link in
    // between.
    Handle device = deviceHandle();
    if (device == INVALID_HANDLE_VALUE)
        return false;
    std::uint32_t returned = 0;
    return deviceIoControl(device, code, input, inputSize, output, outputSize, &returned, nullptr);
}

bool DeviceLink::propertyRequest(std::uint32_t code, std::uint8_t set, std::uint32_t index,
                                 std::uint32_t& value) {
    kzaudio::CplPropertyRequest request{};
    request.set = set;
    request.index = index;
    request.value = value;
    // One structure serves as input and output. If the request fails before anything is written
    // back, the value copied out below is the one that went in.
    bool done = DeviceRequest(code, &request, sizeof request, &request, sizeof request);
    value = request.value;
    return done;
}

bool DeviceLink::GetProperty(std::uint32_t code, std::uint32_t index, std::uint16_t& variable) {
    std::uint32_t value = variable;
    bool done = propertyRequest(code, 0, index, value);
    // Only the low half comes back: 0x00012345 is stored as 0x2345.
    variable = static_cast<std::uint16_t>(value & 0xFFFF);
    return done;
}

bool DeviceLink::GetProperty(std::uint32_t code, std::uint32_t index, std::uint32_t& variable) {
    return propertyRequest(code, 0, index, variable);
}

bool DeviceLink::SetProperty(std::uint32_t code, std::uint32_t index, std::uint32_t value, int width) {
    // Width 16 turns 0x12345 into 0x2345; any other width sends all 32 bits. The value the request
    // brings back lands in this local and is dropped.
    std::uint32_t sent = width == 16 ? value & 0xFFFF : value;
    return propertyRequest(code, 1, index, sent);
}

} // namespace cpl
