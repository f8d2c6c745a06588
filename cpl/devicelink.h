#pragma once

// The control panel's link to the interface: one device handle, opened on the kernel audio
// driver's audio interface while the interface is in an audio mode and on the interface's USB
// device path (the flash-update driver) in its firmware-update mode; the 16-byte property
// requests that carry every setting; the device state the pages show; and the single-instance
// test on the machine-wide semaphore "Arcus12Cpl". The application object is a DeviceLink.
//
// Requests return a bool that most callers ignore: a failed read leaves the caller's variable as
// it was, and a request on a closed handle fails without reaching any device.
//
// Threads: the main thread opens, closes and asks; the firmware update page's worker also sends
// requests on the handle while the main thread polls (each request is one synchronous call, so no
// lock is taken; the handle value itself is atomic).

#include "cpl/hardwaremode.h"
#include "platform/base/guid.h"
#include "platform/kernel/handle.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace cpl {

enum class DeviceState : int { NoDevice = 0, Ready = 1, DriverNotLoaded = 2 };

// A present device interface: its path and its display name (at most 255 characters): the device's
// friendly name, else its description, else the path itself.
struct DeviceInterfaceEntry {
    std::string path;
    std::string name;
};

constexpr const char* kInstanceName = "Arcus12Cpl";
// The audio interface the kernel audio driver offers carries this in its display name.
constexpr const char* kAudioInterfaceName = "ARCUS 12 U";
constexpr std::size_t kDisplayNameBytes = 256;

class DeviceLink {
public:
    DeviceLink() = default;
    virtual ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Creates the semaphore "Arcus12Cpl"; false when some program of the machine holds it already.
    // The handle stays open for the life of the object.
    bool IsFirstInstance();

    // The present interfaces of the class, in the order the system lists them; empty when the
    // listing cannot start. Virtual so that tests can act between listing and opening.
    virtual std::vector<DeviceInterfaceEntry> EnumerateInterfaces(const platform::Guid& interfaceClass);
    // The mode of a device path; the mode text becomes that of the matching row.
    HardwareMode LookupMode(const std::string& devicePath);
    // Closes any open handle, finds the interface and opens it: Ready, or NoDevice when there is
    // none (or it cannot be opened), or DriverNotLoaded when a device of ours is present but no
    // driver offers it.
    DeviceState OpenDevice();
    // Closes an open handle (the state becomes NoDevice); the device-found and panel-present
    // flags stay as they are.
    void CloseDevice();

    bool DeviceRequest(std::uint32_t code, const void* input, std::uint32_t inputSize, void* output,
                       std::uint32_t outputSize);
    // Reads a property of 16 or 32 bits: the variable's value goes out in the request and the
    // value field comes back into it, so a failed read leaves it unchanged.
    bool GetProperty(std::uint32_t code, std::uint32_t index, std::uint16_t& variable);
    bool GetProperty(std::uint32_t code, std::uint32_t index, std::uint32_t& variable);
    // Writes a property; a 16-bit write sends the high half as zero.
    bool SetProperty(std::uint32_t code, std::uint32_t index, std::uint32_t value, int width);

    platform::Handle deviceHandle() const { return m_device.load(std::memory_order_acquire); }
    bool deviceFound() const { return m_deviceFound; }
    DeviceState deviceState() const { return m_state; }
    bool panelPresentSent() const { return m_panelPresentSent; }
    const std::string& modeText() const { return m_modeText; }

private:
    bool propertyRequest(std::uint32_t code, std::uint8_t set, std::uint32_t index, std::uint32_t& value);
    DeviceState openSelected(const std::string& path);

    std::atomic<platform::Handle> m_device{platform::INVALID_HANDLE_VALUE};
    bool m_deviceFound = false;
    DeviceState m_state = DeviceState::NoDevice;
    bool m_panelPresentSent = false;
    std::string m_modeText = kNoDeviceText;
    platform::Handle m_instance = 0;
};

} // namespace cpl
