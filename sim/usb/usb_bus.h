#pragma once

// The USB bus under the plugged devices, as a function driver sees it: one physical device object
// (PDO) per device, made by the bus driver "\Driver\usbhub" when the plug-and-play manager asks
// for it, answering the USB request blocks sent down to it (platform/usbd/usb.h):
//
//   get-descriptor      device (18 bytes), configuration (with any padding a test asks for),
//                       string (index 0 the language list, 1 maker, 2 product; others stall)
//   select-configuration  the device's one configuration, or none (deconfigured)
//   vendor-device       the interface's update-mode firmware (sim/hardware/flash_device.h):
//                       staging loads, flash programming and reads, EEPROM words
//
// and the plug-and-play and power requests a USB bus driver answers (capabilities with the
// system-to-device power map of a USB device that can wake from D2; set-power; wait-wake, held
// until the device signals a wake, is removed or the request is cancelled).
//
// Timing: after a program command or an EEPROM write the firmware is busy for a few milliseconds
// (flash_layout.h); a transfer arriving meanwhile is pending (STATUS_PENDING) and completes from
// the bus timer (bus_timer.h) once the device is ready, so on the test clock it completes when a
// test advances the clock far enough.
//
// Faults a test can ask for (UsbFaults): a longer configuration descriptor, transfers that stall,
// and a device that vanishes when a given transfer arrives. A vanished or unplugged device fails
// every transfer (pending ones too) with STATUS_DEVICE_NOT_CONNECTED, and the stack above it is
// surprise-removed. Its PDO is deleted when the removal reaches it.
//
// Threads: requests arrive on any thread; each device serves one transfer at a time. Test
// accessors take the device's lock.

#include "platform/usbd/usb.h"
#include "platform/wdm/irp.h"
#include "sim/kernel/sim_device.h"

#include <functional>
#include <memory>
#include <vector>

namespace sim {

// One request block as the bus saw it, with its outcome.
struct UsbTransfer {
    uint16_t function = 0;
    // Descriptor requests.
    uint8_t descriptorType = 0;
    uint8_t descriptorIndex = 0;
    uint16_t languageId = 0;
    // Vendor requests.
    bool in = false;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    // Both.
    uint32_t length = 0; // asked
    uint32_t moved = 0;
    bool deconfigure = false; // select-configuration without a descriptor
    bool pended = false;      // the device was busy when it arrived
    platform::wdm::NTSTATUS status = 0;
    platform::usbd::USBD_STATUS usbdStatus = 0;
};

struct UsbFaults {
    // Bytes of vendor-specific descriptors added to the configuration descriptor (and its
    // wTotalLength).
    uint16_t configurationPadding = 0;
    // A transfer for which this returns true stalls and changes nothing on the device.
    std::function<bool(const UsbTransfer&)> stall;
    // The device vanishes when this many more transfers have arrived (1: the next); 0 never.
    uint32_t vanishAt = 0;
};

class UsbBusDevice : public std::enable_shared_from_this<UsbBusDevice> {
public:
    UsbBusDevice(std::shared_ptr<SimDevice> device, uint32_t devInst);
    ~UsbBusDevice();
    UsbBusDevice(const UsbBusDevice&) = delete;
    UsbBusDevice& operator=(const UsbBusDevice&) = delete;

    platform::wdm::DEVICE_OBJECT* pdo() const { return m_pdo; }
    SimDevice& device() { return *m_device; }

    void setFaults(UsbFaults faults);
    // The transfers seen since the last clear, at most the last few thousand.
    std::vector<UsbTransfer> transfers() const;
    void clearTransfers();
    uint8_t configuration() const;
    platform::wdm::DEVICE_POWER_STATE powerState() const;
    bool waitWakePending() const;
    // Transfers waiting for the busy device.
    size_t pendingTransfers() const;
    // The device asks to wake the system: a pending wait-wake request completes with success.
    void signalWake();

    // The device is pulled out (a test's own unplug): every transfer fails from now on and the
    // stack above hears of the surprise removal.
    void unplug();
    // The same, told by the simulation's unplug of a device-tree device; the device tree tells
    // the stack itself.
    void gone();

    // For the bus driver's dispatch routines.
    platform::wdm::NTSTATUS submit(platform::wdm::IRP* irp, platform::usbd::URB* urb);
    platform::wdm::NTSTATUS pnp(platform::wdm::IRP* irp);
    platform::wdm::NTSTATUS power(platform::wdm::IRP* irp);
    // For the cancel routine of a wait-wake request.
    void clearWaitWake(platform::wdm::IRP* irp);

private:
    struct Pending {
        platform::wdm::IRP* irp;
        platform::usbd::URB* urb;
    };

    platform::wdm::NTSTATUS serve(platform::usbd::URB* urb, bool pended);
    platform::wdm::NTSTATUS serveDescriptor(platform::usbd::URB* urb, UsbTransfer& t);
    platform::wdm::NTSTATUS serveSelect(platform::usbd::URB* urb, UsbTransfer& t);
    platform::wdm::NTSTATUS serveVendor(platform::usbd::URB* urb, UsbTransfer& t);
    void drainLater(uint32_t deadline);
    void drain();
    void failPending();
    bool vanishing();
    void removeStack();
    platform::wdm::IRP* takeWaitWake();
    UsbFaults currentFaults() const;

    std::shared_ptr<SimDevice> m_device;
    const uint32_t m_devInst; // 0 for a device a test put on the bus without the device tree
    platform::wdm::DEVICE_OBJECT* m_pdo = nullptr;

    mutable std::mutex m_mutex;
    std::mutex m_transferMutex; // one transfer at a time reaches the device
    bool m_gone = false;
    UsbFaults m_faults;
    uint32_t m_arrived = 0;  // transfers so far
    uint32_t m_vanishAt = 0; // m_arrived value at which the device vanishes; 0 never
    std::vector<UsbTransfer> m_log;
    uint8_t m_configuration = 0;
    platform::wdm::DEVICE_POWER_STATE m_power = platform::wdm::PowerDeviceD0;
    uint32_t m_busyUntil = 0;
    bool m_drainScheduled = false;
    std::vector<Pending> m_pending;
    platform::wdm::IRP* m_waitWake = nullptr;
};

// Registers the bus with the plug-and-play manager as the source of physical device objects
// (once; plugDevice does it).
void attachUsbBus();

// While one lives on a thread, the device being plugged there gets its PDO when the manager asks
// for the new device number.
class UsbPlugScope {
public:
    explicit UsbPlugScope(std::shared_ptr<SimDevice> device);
    ~UsbPlugScope();
};

// The bus side of a plugged device-tree device; null when the manager never asked for it.
std::shared_ptr<UsbBusDevice> usbBusDevice(uint32_t devInst);
// Called when the simulation unplugs a device.
void usbDeviceGone(uint32_t devInst);

// A device on the bus without the device tree, for tests that build a stack themselves with the
// plug-and-play manager. It stays on the bus until its removal reaches it while it is gone.
std::shared_ptr<UsbBusDevice> putOnBus(std::shared_ptr<SimDevice> device);

} // namespace sim
