/*
 * Puts simulated USB devices behind kernel device objects (PDOs) and answers the IRPs sent to
 * them. The driver's dispatch routines find the UsbBusDevice through the PDO's extension and pass
 * the request on; a transfer is served at once, or queued while the device is busy and drained
 * later from the bus timer. A device is kept alive by the reference in its PDO and by the bus's
 * own table or list, until removeStack drops them. Once gone() has run, queued and new transfers
 * fail.
 */
#include "sim/usb/usb_bus.h"

#include "platform/time/time.h"
#include "platform/wdm/irql.h"
#include "platform/wdm/pnp.h"
#include "platform/wdm/power.h"
#include "sim/hardware/flash_layout.h"
#include "sim/kernel/audio_driver.h"
#include "sim/usb/bus_timer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <span>

namespace sim {

using namespace platform::wdm;
using namespace platform::usbd;

namespace {

constexpr USBD_STATUS USBD_STATUS_DEV_NOT_RESPONDING = USBD_STATUS(0xC0000005);
constexpr uint8_t kVendorDescriptorType = 0xFF;
constexpr size_t kLogLimit = 4096;

struct Bus {
    std::mutex mutex;
    std::map<uint32_t, std::shared_ptr<UsbBusDevice>> byInstance;
    std::vector<std::shared_ptr<UsbBusDevice>> loose; // put on the bus by tests
    DRIVER_OBJECT* driver = nullptr;
};

Bus& bus() {
    static Bus* instance = new Bus; // never destroyed: PDOs may be removed during exit
    return *instance;
}

// The device being plugged in on this thread, set by UsbPlugScope. physicalDeviceFor creates a bus
// device only while it is set, so a lookup of an unknown instance at other times yields null.
thread_local std::shared_ptr<SimDevice> t_plugging;

// The PDO's extension holds a reference to its bus device until the PDO is deleted; a deleted
// PDO (kept in memory while a function device is still attached) holds none.
std::shared_ptr<UsbBusDevice>*& holderSlot(DEVICE_OBJECT* pdo) {
    // The extension is a single pointer, matching the sizeof(void*) asked of IoCreateDevice. It is
    // returned by reference so that makeDevice can fill the slot and removeStack can null it.
    return *static_cast<std::shared_ptr<UsbBusDevice>**>(pdo->DeviceExtension);
}

// Returns a counted copy, so the device outlives a removal that deletes the holder in the middle
// of the caller's work. Null means that the PDO has been removed.
std::shared_ptr<UsbBusDevice> holderOf(DEVICE_OBJECT* pdo) {
    auto* holder = holderSlot(pdo);
    return holder ? *holder : nullptr;
}

// The status comes back from the argument and not from the IRP, which may already be freed when
// IoCompleteRequest returns.
NTSTATUS complete(IRP* irp, NTSTATUS status, ULONG_PTR information = 0) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS dispatchInternalControl(DEVICE_OBJECT* pdo, IRP* irp) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    auto* urb = static_cast<URB*>(stack->Parameters.Others.Argument1);
    if (stack->Parameters.DeviceIoControl.IoControlCode != IOCTL_INTERNAL_USB_SUBMIT_URB || !urb)
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST);
    auto device = holderOf(pdo);
    if (!device) {
        // The failure goes into both the URB and the IRP, since a client driver may look at either
        // one.
        urb->UrbHeader.Status = USBD_STATUS_DEVICE_GONE;
        return complete(irp, STATUS_DEVICE_NOT_CONNECTED);
    }
    return device->submit(irp, urb);
}

NTSTATUS dispatchPnp(DEVICE_OBJECT* pdo, IRP* irp) {
    auto device = holderOf(pdo); // kept to the end of the call, as removal drops the PDO's own
    return device ? device->pnp(irp) : complete(irp, STATUS_NO_SUCH_DEVICE);
}

NTSTATUS dispatchPower(DEVICE_OBJECT* pdo, IRP* irp) {
    auto device = holderOf(pdo);
    if (device)
        return device->power(irp);
    // Has to come before completion, while the IRP still belongs to this driver.
    PoStartNextPowerIrp(irp);
    return complete(irp, STATUS_NO_SUCH_DEVICE);
}

// A bus driver leaves what it does not handle as it found it.
NTSTATUS dispatchUnchanged(DEVICE_OBJECT*, IRP* irp) {
    // Read before completion, after which the IRP may no longer be touched.
    NTSTATUS status = irp->IoStatus.Status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

NTSTATUS busEntry(DRIVER_OBJECT* driver, UNICODE_STRING*) {
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = &dispatchInternalControl;
    driver->MajorFunction[IRP_MJ_PNP] = &dispatchPnp;
    driver->MajorFunction[IRP_MJ_POWER] = &dispatchPower;
    driver->MajorFunction[IRP_MJ_SYSTEM_CONTROL] = &dispatchUnchanged;
    return STATUS_SUCCESS;
}

DRIVER_OBJECT* busDriver() {
    auto& b = bus();
    // Held across the load so that two threads cannot both load the driver. busEntry therefore
    // must not call anything that locks the bus.
    std::lock_guard lock(b.mutex);
    if (!b.driver)
        loadDriverObject(u"\\Driver\\usbhub",
                         u"\\REGISTRY\\MACHINE\\SYSTEM\\CurrentControlSet\\Services\\usbhub", &busEntry,
                         &b.driver);
    return b.driver;
}

std::shared_ptr<UsbBusDevice> makeDevice(std::shared_ptr<SimDevice> device, uint32_t devInst) {
    auto made = std::make_shared<UsbBusDevice>(std::move(device), devInst);
    if (!made->pdo())
        return nullptr;
    // This reference keeps the device alive for as long as its PDO can receive requests;
    // removeStack deletes it.
    holderSlot(made->pdo()) = new std::shared_ptr<UsbBusDevice>(made);
    return made;
}

DEVICE_OBJECT* physicalDeviceFor(uint32_t devInst) {
    auto& b = bus();
    {
        std::lock_guard lock(b.mutex);
        if (auto it = b.byInstance.find(devInst); it != b.byInstance.end())
            return it->second->pdo();
    }
    if (!t_plugging)
        return nullptr;
    // Called with the bus mutex released: the UsbBusDevice constructor goes through busDriver,
    // which locks the same non-recursive mutex.
    auto made = makeDevice(t_plugging, devInst);
    if (!made)
        return nullptr;
    std::lock_guard lock(b.mutex);
    b.byInstance[devInst] = made;
    return made->pdo();
}

// The caller must hold a reference of its own; otherwise the erase could destroy the device while
// the bus mutex is held.
void forget(const UsbBusDevice* device) {
    auto& b = bus();
    std::lock_guard lock(b.mutex);
    std::erase_if(b.byInstance, [device](const auto& entry) { return entry.second.get() == device; });
    std::erase_if(b.loose, [device](const auto& entry) { return entry.get() == device; });
}

// Appends vendor descriptors of at most 255 bytes, the most a one-byte length can state. A padding
// of 300 gives 255 and 45 bytes; 256 gives 254 and 2, since 255 would leave a single byte over. A
// padding of 1 is rounded up to one two-byte descriptor.
std::vector<uint8_t> padded(std::vector<uint8_t> config, uint16_t padding) {
    while (padding > 0) {
        uint16_t n = std::min<uint16_t>(padding, 255);
        if (padding - n == 1)
            --n; // a descriptor is at least two bytes: leave two for the last one
        n = std::max<uint16_t>(n, 2);
        std::vector<uint8_t> descriptor(n, 0xA5);
        descriptor[0] = uint8_t(n);
        descriptor[1] = kVendorDescriptorType;
        config.insert(config.end(), descriptor.begin(), descriptor.end());
        // The min stops the unsigned count from wrapping when a padding of 1 was rounded up to 2.
        padding = uint16_t(padding - std::min<uint16_t>(padding, n));
    }
    // The configuration's total length, low byte first, must cover the padding, because a client
    // sizes its full read by it. A total of 288 bytes is stored as 0x20, 0x01.
    config[2] = uint8_t(config.size());
    config[3] = uint8_t(config.size() >> 8);
    return config;
}

// The entries have to agree with each other: S1 to S3 map to D2, the state the device can wake
// from, so SystemWake ends at S3. Hibernate and shutdown map to D3, where no wake is offered.
DEVICE_CAPABILITIES usbCapabilities(ULONG port) {
    DEVICE_CAPABILITIES c{};
    c.DeviceD2 = 1;
    c.Removable = 1;
    c.WakeFromD2 = 1;
    c.Address = port;
    c.UINumber = port;
    c.DeviceState[PowerSystemWorking] = PowerDeviceD0;
    c.DeviceState[PowerSystemSleeping1] = PowerDeviceD2;
    c.DeviceState[PowerSystemSleeping2] = PowerDeviceD2;
    c.DeviceState[PowerSystemSleeping3] = PowerDeviceD2;
    c.DeviceState[PowerSystemHibernate] = PowerDeviceD3;
    c.DeviceState[PowerSystemShutdown] = PowerDeviceD3;
    c.SystemWake = PowerSystemSleeping3;
    c.DeviceWake = PowerDeviceD2;
    return c;
}

// Runs when a pending wait-wake IRP is cancelled. The device's pointer is dropped before
// completion, so that it does not go on pointing at a finished IRP.
void cancelWaitWake(DEVICE_OBJECT* pdo, IRP* irp) {
    if (auto device = holderOf(pdo))
        device->clearWaitWake(irp);
    complete(irp, STATUS_CANCELLED);
}

} // namespace

UsbBusDevice::UsbBusDevice(std::shared_ptr<SimDevice> device, uint32_t devInst)
    : m_device(std::move(device)), m_devInst(devInst) {
    DRIVER_OBJECT* driver = busDriver();
    if (!driver || !NT_SUCCESS(IoCreateDevice(driver, sizeof(void*), nullptr, FILE_DEVICE_UNKNOWN,
                                              FILE_AUTOGENERATED_DEVICE_NAME, FALSE, &m_pdo))) {
        // A null m_pdo is how makeDevice learns that construction failed.
        m_pdo = nullptr;
        return;
    }
    m_pdo->Flags |= DO_POWER_PAGABLE;
    // IoCreateDevice sets this flag, and other drivers cannot attach above the PDO until it is
    // cleared.
    m_pdo->Flags &= ~DO_DEVICE_INITIALIZING;
}

UsbBusDevice::~UsbBusDevice() = default;

// Hands out a copy, so the stall callback runs without m_mutex and may itself query the device's
// state.
UsbFaults UsbBusDevice::currentFaults() const {
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void UsbBusDevice::setFaults(UsbFaults faults) {
    std::lock_guard lock(m_mutex);
    // The count is relative to the requests seen so far: with 10 arrived and vanishAt 3, the mark
    // is 13 and the third request from now makes the device vanish. Zero turns the fault off.
    m_vanishAt = faults.vanishAt ? m_arrived + faults.vanishAt : 0;
    m_faults = std::move(faults);
}

std::vector<UsbTransfer> UsbBusDevice::transfers() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void UsbBusDevice::clearTransfers() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

uint8_t UsbBusDevice::configuration() const {
    std::lock_guard lock(m_mutex);
    return m_configuration;
}

DEVICE_POWER_STATE UsbBusDevice::powerState() const {
    std::lock_guard lock(m_mutex);
    return m_power;
}

size_t UsbBusDevice::pendingTransfers() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

bool UsbBusDevice::waitWakePending() const {
    std::lock_guard lock(m_mutex);
    return m_waitWake != nullptr;
}

void UsbBusDevice::clearWaitWake(IRP* irp) {
    std::lock_guard lock(m_mutex);
    // Compared first because the slot may already be empty or hold a newer request.
    if (m_waitWake == irp)
        m_waitWake = nullptr;
}

// Takes the pending wait-wake request, unless its cancellation got there first.
IRP* UsbBusDevice::takeWaitWake() {
    std::lock_guard lock(m_mutex);
    IRP* irp = m_waitWake;
    m_waitWake = nullptr;
    // A null result means that cancellation has already claimed the routine. cancelWaitWake then
    // completes the IRP, and completing it here as well would finish it twice.
    if (irp && !IoSetCancelRoutine(irp, nullptr))
        return nullptr;
    return irp;
}

void UsbBusDevice::signalWake() {
    if (IRP* irp = takeWaitWake()) {
        DispatchLevelScope atDispatch;
        complete(irp, STATUS_SUCCESS);
    }
}

void UsbBusDevice::gone() {
    {
        std::lock_guard lock(m_mutex);
        if (m_gone)
            return;
        // Set before failPending, which relies on serve seeing the flag and refusing the queued
        // transfers. The lock is released first because the calls below take it again.
        m_gone = true;
    }
    failPending();
    if (IRP* irp = takeWaitWake()) {
        DispatchLevelScope atDispatch;
        complete(irp, STATUS_DEVICE_NOT_CONNECTED);
    }
    // Nothing above it will ever send the removal: the PDO goes now.
    if (!pnpNodeOf(m_pdo))
        removeStack();
}

void UsbBusDevice::unplug() {
    // Looked up first: for a device without a node, gone() deletes the PDO and clears m_pdo.
    DeviceNodeRef node = pnpNodeOf(m_pdo);
    gone();
    if (node)
        pnpSurpriseRemoval(node);
}

// Detaches the device from its PDO, deletes the PDO and drops the bus's references. A repeated
// call finds m_pdo null and returns.
void UsbBusDevice::removeStack() {
    std::shared_ptr<UsbBusDevice> self;
    {
        std::lock_guard lock(m_mutex);
        if (!m_pdo)
            return;
    }
    auto* holder = holderSlot(m_pdo);
    self = *holder; // keeps this object alive to the end of the call
    // From here on, a request that still reaches the PDO finds no device and is refused by the
    // dispatch routines.
    holderSlot(m_pdo) = nullptr;
    delete holder;
    DEVICE_OBJECT* pdo = m_pdo;
    {
        std::lock_guard lock(m_mutex);
        m_pdo = nullptr;
    }
    IoDeleteDevice(pdo);
    forget(this);
}

bool UsbBusDevice::vanishing() {
    std::lock_guard lock(m_mutex);
    ++m_arrived;
    // Tested for equality, so the fault fires for one request and not for those after it.
    return m_vanishAt != 0 && m_arrived == m_vanishAt;
}

NTSTATUS UsbBusDevice::submit(IRP* irp, URB* urb) {
    // The request that triggers the fault is not dropped: it goes on below, finds m_gone set and
    // is completed as not connected.
    if (vanishing()) {
        if (m_devInst)
            unplugDevice(m_devInst); // the whole simulation hears of it, and tells the device tree
        else
            unplug();
    }
    bool queued = false;
    bool schedule = false;
    uint32_t deadline = 0;
    {
        std::lock_guard lock(m_mutex);
        // A non-empty queue counts as busy even after the deadline, so a new request does not pass
        // those waiting. The signed difference survives the clock's wrap: a deadline of 5 at time
        // 0xFFFFFFFB is 10 ms ahead. A device that is gone never queues.
        bool busy = !m_gone && (!m_pending.empty() || int32_t(m_busyUntil - platform::timeGetTime()) > 0);
        if (busy) {
            // Marked before the lock is released, as a drain on another thread may complete the
            // IRP right afterwards.
            IoMarkIrpPending(irp);
            m_pending.push_back({irp, urb});
            queued = true;
            // One drain at a time: a request that finds one scheduled relies on it.
            schedule = !m_drainScheduled;
            m_drainScheduled = true;
            deadline = m_busyUntil;
        }
    }
    if (!queued)
        return complete(irp, serve(urb, false));
    if (schedule)
        drainLater(deadline);
    return STATUS_PENDING;
}

// Call without m_mutex held: when the deadline has already passed, the timer runs drain on the
// calling thread, and drain locks that mutex. The weak pointer lets a removed device die without
// waiting for its timer entry.
void UsbBusDevice::drainLater(uint32_t deadline) {
    BusTimer::instance().at(deadline, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->drain();
    });
}

// On the bus timer: serves what waited, in order, while the device is ready.
void UsbBusDevice::drain() {
    for (;;) {
        Pending next{};
        uint32_t wait = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty()) {
                // Cleared under the same lock that saw the queue empty, so a request arriving next
                // schedules a drain of its own.
                m_drainScheduled = false;
                return;
            }
            // Checked again on each pass, since a program request served by this loop makes the
            // device busy anew; the rest then waits for another timer entry.
            if (!m_gone && int32_t(m_busyUntil - platform::timeGetTime()) > 0) {
                wait = m_busyUntil;
            } else {
                next = m_pending.front();
                m_pending.erase(m_pending.begin());
            }
        }
        if (wait) {
            drainLater(wait);
            return;
        }
        // Served and completed without m_mutex, because serve takes it and a completion routine
        // may submit the next request from here.
        complete(next.irp, serve(next.urb, true));
    }
}

// Needs m_gone set beforehand, or serve would carry the transfers out. A drain still on the timer
// finds the queue empty and ends.
void UsbBusDevice::failPending() {
    std::vector<Pending> failing;
    {
        std::lock_guard lock(m_mutex);
        failing.swap(m_pending);
        m_drainScheduled = false;
    }
    DispatchLevelScope atDispatch;
    for (auto& p : failing)
        complete(p.irp, serve(p.urb, true));
}

NTSTATUS UsbBusDevice::serve(URB* urb, bool pended) {
    // Lets one transfer at a time reach the simulated device. m_mutex is held only for short reads
    // and writes of state, so that queries do not wait for a whole transfer.
    std::lock_guard serial(m_transferMutex);
    UsbTransfer t;
    t.function = urb->UrbHeader.Function;
    t.pended = pended;
    NTSTATUS status;
    bool gone, asleep;
    {
        std::lock_guard lock(m_mutex);
        gone = m_gone;
        asleep = m_power != PowerDeviceD0;
    }
    if (gone) {
        urb->UrbHeader.Status = USBD_STATUS_DEVICE_GONE;
        status = STATUS_DEVICE_NOT_CONNECTED;
    } else if (asleep) {
        urb->UrbHeader.Status = USBD_STATUS_DEV_NOT_RESPONDING;
        status = STATUS_DEVICE_NOT_READY;
    } else if (t.function == URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE) {
        status = serveDescriptor(urb, t);
    } else if (t.function == URB_FUNCTION_SELECT_CONFIGURATION) {
        status = serveSelect(urb, t);
    } else if (t.function == URB_FUNCTION_VENDOR_DEVICE) {
        status = serveVendor(urb, t);
    } else {
        urb->UrbHeader.Status = USBD_STATUS_INVALID_URB_FUNCTION;
        status = STATUS_INVALID_PARAMETER;
    }
    t.status = status;
    t.usbdStatus = urb->UrbHeader.Status;
    std::lock_guard lock(m_mutex);
    // At 4096 entries the oldest 2048 go in one step, so the cost of shifting the vector is not
    // paid on each transfer.
    if (m_log.size() >= kLogLimit)
        m_log.erase(m_log.begin(), m_log.begin() + kLogLimit / 2); // the recent ones are what tests read
    m_log.push_back(t);
    return status;
}

namespace {

NTSTATUS stalled(URB* urb) {
    urb->UrbHeader.Status = USBD_STATUS_STALL_PID;
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS badRequest(URB* urb) {
    urb->UrbHeader.Status = USBD_STATUS_INVALID_PARAMETER;
    return STATUS_INVALID_PARAMETER;
}

// An unset callback means no stall. The transfer is passed with its request fields filled in, but
// before its status and byte count are known.
bool stallWanted(const UsbFaults& faults, const UsbTransfer& t) {
    return faults.stall && faults.stall(t);
}

} // namespace

NTSTATUS UsbBusDevice::serveDescriptor(URB* urb, UsbTransfer& t) {
    auto& r = urb->UrbControlDescriptorRequest;
    // The stated length must cover the whole structure before the fields past the header are read.
    if (r.Hdr.Length < sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST))
        return badRequest(urb);
    t.descriptorType = r.DescriptorType;
    t.descriptorIndex = r.Index;
    t.languageId = r.LanguageId;
    t.in = true;
    t.length = r.TransferBufferLength;
    if (!r.TransferBuffer && r.TransferBufferLength)
        return badRequest(urb);
    UsbFaults faults = currentFaults();
    // Stays empty for a type or index that is not offered, which is answered with a stall like a
    // refusal by the device.
    std::optional<std::vector<uint8_t>> bytes;
    if (r.DescriptorType == USB_DEVICE_DESCRIPTOR_TYPE && r.Index == 0)
        bytes = m_device->usbDeviceDescriptor();
    else if (r.DescriptorType == USB_CONFIGURATION_DESCRIPTOR_TYPE && r.Index == 0)
        bytes = padded(m_device->usbConfigurationDescriptor(), faults.configurationPadding);
    else if (r.DescriptorType == USB_STRING_DESCRIPTOR_TYPE)
        bytes = m_device->usbStringDescriptor(r.Index);
    if (!bytes || stallWanted(faults, t)) {
        r.TransferBufferLength = 0;
        return stalled(urb);
    }
    // Descriptor requests always take a short answer.
    uint32_t n = std::min<uint32_t>(r.TransferBufferLength, uint32_t(bytes->size()));
    // With nothing to copy the buffer may be null, since only a null buffer with a non-zero length
    // was refused.
    if (n)
        std::memcpy(r.TransferBuffer, bytes->data(), n);
    r.TransferBufferLength = n;
    t.moved = n;
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

NTSTATUS UsbBusDevice::serveSelect(URB* urb, UsbTransfer& t) {
    auto& r = urb->UrbSelectConfiguration;
    // The structure already contains one interface entry, and an entry contains one pipe.
    // Subtracting them gives the fixed parts, which are the least a request and an entry must
    // hold.
    constexpr std::size_t kBase =
        sizeof(struct _URB_SELECT_CONFIGURATION) - sizeof(USBD_INTERFACE_INFORMATION);
    constexpr std::size_t kEntryBase = sizeof(USBD_INTERFACE_INFORMATION) - sizeof(USBD_PIPE_INFORMATION);
    if (r.Hdr.Length < kBase)
        return badRequest(urb);
    t.deconfigure = r.ConfigurationDescriptor == nullptr;
    if (t.deconfigure) {
        std::lock_guard lock(m_mutex);
        m_configuration = 0;
        r.ConfigurationHandle = nullptr;
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        return STATUS_SUCCESS;
    }
    std::vector<uint8_t> ours = m_device->usbConfigurationDescriptor();
    // Byte 5 of a configuration descriptor is its bConfigurationValue; the client must select the
    // configuration this device reports.
    if (r.ConfigurationDescriptor->bConfigurationValue != ours[5]) {
        urb->UrbHeader.Status = USBD_STATUS_INVALID_CONFIGURATION_DESCRIPTOR;
        return STATUS_INVALID_PARAMETER;
    }
    // Every interface entry the request holds must lie inside it.
    auto* bytes = reinterpret_cast<uint8_t*>(urb);
    std::size_t at = kBase;
    ULONG handle = 1;
    while (at < r.Hdr.Length) {
        // The fixed part must fit before info->Length can be read. The check after it also
        // guarantees that the step forward is not zero, so the loop ends.
        if (at + kEntryBase > r.Hdr.Length)
            return badRequest(urb);
        auto* info = reinterpret_cast<USBD_INTERFACE_INFORMATION*>(bytes + at);
        if (info->Length < kEntryBase || at + info->Length > r.Hdr.Length)
            return badRequest(urb);
        // Handles are made-up non-null values: the first entry gets 0x1001, the second 0x1002.
        info->InterfaceHandle = reinterpret_cast<USBD_INTERFACE_HANDLE>(ULONG_PTR(0x1000 + handle++));
        info->Class = 0xFF; // the update mode's one interface is vendor-specific, without endpoints
        info->NumberOfPipes = 0;
        at += info->Length;
    }
    // The counter is still 1 when the request held no interface entry.
    if (handle == 1)
        return badRequest(urb);
    std::lock_guard lock(m_mutex);
    // Changed only after the entries have passed, so a refused request leaves the old
    // configuration in force.
    m_configuration = ours[5];
    r.ConfigurationHandle = reinterpret_cast<USBD_CONFIGURATION_HANDLE>(ULONG_PTR(0x2000 + m_configuration));
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

NTSTATUS UsbBusDevice::serveVendor(URB* urb, UsbTransfer& t) {
    auto& r = urb->UrbControlVendorClassRequest;
    if (r.Hdr.Length < sizeof(struct _URB_CONTROL_VENDOR_OR_CLASS_REQUEST))
        return badRequest(urb);
    t.in = (r.TransferFlags & USBD_TRANSFER_DIRECTION_IN) != 0;
    t.request = r.Request;
    t.value = r.Value;
    t.index = r.Index;
    t.length = r.TransferBufferLength;
    if (!r.TransferBuffer && r.TransferBufferLength)
        return badRequest(urb);
    UsbFaults faults = currentFaults();
    // Decided before the device is called, so an injected stall has no effect on its contents.
    if (stallWanted(faults, t)) {
        r.TransferBufferLength = 0;
        return stalled(urb);
    }
    std::span<uint8_t> buffer(static_cast<uint8_t*>(r.TransferBuffer), r.TransferBufferLength);
    if (!t.in) {
        if (!m_device->usbVendorOut(r.Request, r.Value, r.Index, buffer)) {
            r.TransferBufferLength = 0;
            return stalled(urb);
        }
        t.moved = r.TransferBufferLength;
        if (r.Request == flash::kProgramRequest) {
            uint32_t busyMs =
                r.Value == flash::kEepromGuardWord ? flash::kEepromBusyMs : flash::kProgramBusyMs;
            std::lock_guard lock(m_mutex);
            // Later requests queue until this time, while the program request itself completes at
            // once. The sum may wrap, which the signed comparisons allow for.
            m_busyUntil = platform::timeGetTime() + busyMs;
        }
        urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
        return STATUS_SUCCESS;
    }
    auto n = m_device->usbVendorIn(r.Request, r.Value, r.Index, buffer);
    if (!n) {
        r.TransferBufferLength = 0;
        return stalled(urb);
    }
    r.TransferBufferLength = ULONG(*n);
    t.moved = ULONG(*n);
    // A short answer without the client's consent is an error, though the data and its real length
    // are delivered: 10 bytes for a request of 64 leave the length at 10 and report an underrun.
    if (*n < t.length && !(r.TransferFlags & USBD_SHORT_TRANSFER_OK)) {
        urb->UrbHeader.Status = USBD_STATUS_DATA_UNDERRUN;
        return STATUS_UNSUCCESSFUL;
    }
    urb->UrbHeader.Status = USBD_STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

NTSTATUS UsbBusDevice::pnp(IRP* irp) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MinorFunction) {
    case IRP_MN_START_DEVICE: {
        std::lock_guard lock(m_mutex);
        m_power = PowerDeviceD0;
        break;
    }
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        break;
    case IRP_MN_REMOVE_DEVICE: {
        bool gone;
        {
            std::lock_guard lock(m_mutex);
            gone = m_gone;
        }
        // Completed while the PDO still exists, as removeStack deletes it. For a device still
        // plugged in the PDO stays, so it can be started again.
        complete(irp, STATUS_SUCCESS);
        if (gone)
            removeStack();
        return STATUS_SUCCESS;
    }
    case IRP_MN_QUERY_CAPABILITIES: {
        DEVICE_CAPABILITIES* caps = stack->Parameters.DeviceCapabilities.Capabilities;
        if (!caps || caps->Version != 1 || caps->Size < sizeof(DEVICE_CAPABILITIES))
            return complete(irp, STATUS_UNSUCCESSFUL);
        DEVICE_CAPABILITIES ours = usbCapabilities(m_devInst);
        // The caller's size and version are carried over because the assignment replaces its whole
        // structure.
        ours.Size = caps->Size;
        ours.Version = caps->Version;
        *caps = ours;
        break;
    }
    default:
        return dispatchUnchanged(m_pdo, irp);
    }
    return complete(irp, STATUS_SUCCESS);
}

NTSTATUS UsbBusDevice::power(IRP* irp) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    if (stack->MinorFunction == IRP_MN_WAIT_WAKE) {
        NTSTATUS refusal;
        {
            std::lock_guard lock(m_mutex);
            // One wait-wake request is held at a time; it stays pending until a wake, a
            // cancellation or the loss of the device.
            if (!m_gone && !m_waitWake) {
                IoMarkIrpPending(irp);
                m_waitWake = irp;
                IoSetCancelRoutine(irp, &cancelWaitWake);
                return STATUS_PENDING;
            }
            refusal = m_gone ? STATUS_DEVICE_NOT_CONNECTED : STATUS_INVALID_DEVICE_STATE;
        }
        return complete(irp, refusal);
    }
    PoStartNextPowerIrp(irp);
    if (stack->MinorFunction == IRP_MN_SET_POWER && stack->Parameters.Power.Type == DevicePowerState) {
        {
            std::lock_guard lock(m_mutex);
            // serve refuses transfers in any state but D0, so this decides whether the device
            // answers. System power requests are completed without changing it.
            m_power = stack->Parameters.Power.State.DeviceState;
        }
        PoSetPowerState(m_pdo, DevicePowerState, stack->Parameters.Power.State);
    } else if (stack->MinorFunction != IRP_MN_SET_POWER && stack->MinorFunction != IRP_MN_QUERY_POWER) {
        return dispatchUnchanged(m_pdo, irp);
    }
    return complete(irp, STATUS_SUCCESS);
}

void attachUsbBus() {
    static std::once_flag once;
    std::call_once(once, [] { setPhysicalDeviceSource(&physicalDeviceFor); });
}

UsbPlugScope::UsbPlugScope(std::shared_ptr<SimDevice> device) {
    t_plugging = std::move(device);
}

// Empties the slot without restoring an earlier device, so an outer scope on the same thread
// supplies none after an inner one ends.
UsbPlugScope::~UsbPlugScope() {
    t_plugging.reset();
}

// Finds devices entered by instance number; those from putOnBus are kept in the separate list and
// are not found here.
std::shared_ptr<UsbBusDevice> usbBusDevice(uint32_t devInst) {
    auto& b = bus();
    std::lock_guard lock(b.mutex);
    auto it = b.byInstance.find(devInst);
    return it == b.byInstance.end() ? nullptr : it->second;
}

void usbDeviceGone(uint32_t devInst) {
    if (auto device = usbBusDevice(devInst))
        device->gone();
}

std::shared_ptr<UsbBusDevice> putOnBus(std::shared_ptr<SimDevice> device) {
    // Instance 0 marks a device outside the simulation's own plugging, so submit calls unplug()
    // directly when such a device vanishes.
    auto made = makeDevice(std::move(device), 0);
    if (!made)
        return nullptr;
    auto& b = bus();
    std::lock_guard lock(b.mutex);
    b.loose.push_back(made);
    return made;
}

} // namespace sim
