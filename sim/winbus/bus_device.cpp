// The bus's own device: added on the root device, started and removed with it, reporting its one
// child in its bus relations, and taking the control requests of simbus.h.

#include "sim/winbus/bus.h"

#include <new>

namespace {

// The names, widened at compile time into the kernel's WCHAR.
template <SIZE_T N> struct KernelName { WCHAR text[N]; };
template <SIZE_T N> constexpr KernelName<N> kernelName(const char (&ascii)[N]) {
    KernelName<N> name{};
    for (SIZE_T i = 0; i < N; ++i)
        name.text[i] = WCHAR(ascii[i]);
    return name;
}
constexpr auto kDeviceName = kernelName(simbus::kDeviceName);
constexpr auto kLinkName = kernelName(simbus::kLinkName);

// The child in the bus's relations, when one is plugged; what the system already had is kept.
NTSTATUS busRelations(Bus* bus, IRP* irp) {
    auto* previous = reinterpret_cast<DEVICE_RELATIONS*>(irp->IoStatus.Information);
    ULONG kept = previous ? previous->Count : 0;
    auto* relations = static_cast<DEVICE_RELATIONS*>(
        ExAllocatePoolWithTag(PagedPool, sizeof(DEVICE_RELATIONS) + kept * sizeof(DEVICE_OBJECT*), kPoolTag));
    if (!relations)
        return completeRequest(irp, STATUS_INSUFFICIENT_RESOURCES);
    relations->Count = 0;
    for (ULONG i = 0; i < kept; ++i)
        relations->Objects[relations->Count++] = previous->Objects[i];
    if (previous)
        ExFreePool(previous);
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    if (bus->child && childOf(bus->child)->present) {
        ObReferenceObject(bus->child);
        relations->Objects[relations->Count++] = bus->child;
    }
    KeReleaseSpinLock(&bus->lock, irql);
    irp->IoStatus.Information = reinterpret_cast<ULONG_PTR>(relations);
    irp->IoStatus.Status = STATUS_SUCCESS;
    return passDown(bus->lower, irp);
}

void removeBus(Bus* bus) {
    if (bus->linked) {
        UNICODE_STRING link;
        RtlInitUnicodeString(&link, kLinkName.text);
        IoDeleteSymbolicLink(&link);
        bus->linked = false;
    }
    KeCancelTimer(&bus->timer);
    if (bus->firmware) {
        bus->firmware->~FlashDevice();
        ExFreePool(bus->firmware);
        bus->firmware = nullptr;
    }
}

// The interface leaves the bus: its transfers fail from now on and the system is told. The PDO
// goes once the system removes it. Called with the lock held; returns what waited, to fail.
bool unplugLocked(Bus* bus, LIST_ENTRY* failed) {
    if (!bus->child || !childOf(bus->child)->present)
        return false;
    childOf(bus->child)->present = false;
    failWaiting(bus, failed);
    return true;
}

NTSTATUS plug(Bus* bus, ULONG mode, bool switching) {
    if (!simbus::isHardwareMode(mode))
        return STATUS_INVALID_PARAMETER;
    const simbus::UsbIdentity* identity = simbus::identityOf(mode);
    if (!identity)
        return STATUS_NOT_SUPPORTED;
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    bool plugged = bus->child && childOf(bus->child)->present;
    bool waitingRemoval = bus->child && !childOf(bus->child)->present;
    ULONG current = bus->mode;
    KeReleaseSpinLock(&bus->lock, irql);
    if (plugged && !switching)
        return STATUS_DEVICE_ALREADY_ATTACHED;
    if (plugged && mode == current)
        return STATUS_SUCCESS; // already there: a switch to its own mode changes nothing
    // The port is free once the system has removed what was unplugged from it.
    if (waitingRemoval)
        return STATUS_DEVICE_BUSY;
    LIST_ENTRY failed;
    InitializeListHead(&failed);
    if (plugged) {
        KeAcquireSpinLock(&bus->lock, &irql);
        unplugLocked(bus, &failed);
        KeReleaseSpinLock(&bus->lock, irql);
        completeFailed(&failed);
        IoInvalidateDeviceRelations(bus->rootPdo, BusRelations);
        return STATUS_PENDING; // the caller waits for the removal, then plugs again
    }
    DEVICE_OBJECT* child = makeChild(bus, identity);
    if (!child)
        return STATUS_INSUFFICIENT_RESOURCES;
    KeAcquireSpinLock(&bus->lock, &irql);
    bus->child = child;
    bus->mode = mode;
    ++bus->plugs;
    KeReleaseSpinLock(&bus->lock, irql);
    IoInvalidateDeviceRelations(bus->rootPdo, BusRelations);
    return STATUS_SUCCESS;
}

NTSTATUS unplug(Bus* bus) {
    LIST_ENTRY failed;
    InitializeListHead(&failed);
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    bool was = unplugLocked(bus, &failed);
    KeReleaseSpinLock(&bus->lock, irql);
    if (!was)
        return STATUS_NO_SUCH_DEVICE;
    completeFailed(&failed);
    IoInvalidateDeviceRelations(bus->rootPdo, BusRelations);
    return STATUS_SUCCESS;
}

// Plugs once the port is free, after the system has removed what left it (a mode switch makes
// the interface leave first). The wait is bounded, so a system that never removes it cannot hold
// the caller.
NTSTATUS plugWhenFree(Bus* bus, ULONG mode, bool switching) {
    NTSTATUS status = plug(bus, mode, switching);
    for (int tries = 0; (status == STATUS_PENDING || status == STATUS_DEVICE_BUSY) && tries < 1000; ++tries) {
        LARGE_INTEGER pause;
        pause.QuadPart = -10 * 1000 * 10; // 10 ms
        KeDelayExecutionThread(KernelMode, FALSE, &pause);
        status = plug(bus, mode, false);
    }
    return status == STATUS_PENDING ? STATUS_DEVICE_BUSY : status;
}

simbus::BusState stateOf(Bus* bus) {
    simbus::BusState state{};
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    if (bus->child) {
        Child* child = childOf(bus->child);
        state.plugged = child->present;
        state.started = child->started;
    }
    state.mode = bus->mode;
    state.plugs = bus->plugs;
    state.vendorTransfers = bus->vendorTransfers;
    state.pendingTransfers = bus->waitingCount;
    KeReleaseSpinLock(&bus->lock, irql);
    return state;
}

void readMemory(Bus* bus, UCHAR* out) {
    KIRQL irql;
    KeAcquireSpinLock(&bus->lock, &irql);
    const auto& flash = bus->firmware->flashBytes();
    for (ULONG i = 0; i < simbus::kFlashBytes; ++i)
        out[i] = flash[i];
    const auto& eeprom = bus->firmware->eeprom();
    for (ULONG i = 0; i < simbus::kEepromWords; ++i) {
        out[simbus::kFlashBytes + 2 * i] = UCHAR(eeprom[i]);
        out[simbus::kFlashBytes + 2 * i + 1] = UCHAR(eeprom[i] >> 8);
    }
    KeReleaseSpinLock(&bus->lock, irql);
}

} // namespace

static_assert(simbus::kFlashBytes == sim::flash::kFlashSize &&
              simbus::kEepromWords == sim::flash::kEepromWords);

NTSTATUS NTAPI busAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* rootPdo) {
    UNICODE_STRING name;
    UNICODE_STRING link;
    RtlInitUnicodeString(&name, kDeviceName.text);
    RtlInitUnicodeString(&link, kLinkName.text);
    DEVICE_OBJECT* device = nullptr;
    NTSTATUS status = IoCreateDevice(driver, sizeof(Bus), &name, FILE_DEVICE_BUS_EXTENDER, 0, FALSE, &device);
    if (!NT_SUCCESS(status))
        return status;
    Bus* bus = busOf(device);
    RtlZeroMemory(bus, sizeof(Bus));
    bus->common.isBus = true;
    bus->self = device;
    bus->rootPdo = rootPdo;
    bus->mode = 6;
    KeInitializeSpinLock(&bus->lock);
    InitializeListHead(&bus->waiting);
    KeInitializeTimer(&bus->timer);
    KeInitializeDpc(&bus->dpc, &busTimerDpc, bus);
    void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(sim::FlashDevice), kPoolTag);
    if (memory) {
        bus->firmware = new (memory) sim::FlashDevice;
        bus->firmware->ship(sim::flash::kShippedVersion, sim::flash::kShippedName);
    }
    status = memory ? IoCreateSymbolicLink(&link, &name) : STATUS_INSUFFICIENT_RESOURCES;
    bus->linked = NT_SUCCESS(status);
    if (NT_SUCCESS(status)) {
        bus->lower = IoAttachDeviceToDeviceStack(device, rootPdo);
        status = bus->lower ? STATUS_SUCCESS : STATUS_NO_SUCH_DEVICE;
    }
    if (!NT_SUCCESS(status)) {
        removeBus(bus);
        IoDeleteDevice(device);
        return status;
    }
    device->Flags |= DO_BUFFERED_IO | DO_POWER_PAGABLE;
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS busPnp(Bus* bus, IRP* irp) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    switch (stack->MinorFunction) {
    case IRP_MN_START_DEVICE: {
        NTSTATUS status = forwardAndWait(bus->lower, irp);
        return completeRequest(irp, status, irp->IoStatus.Information);
    }
    case IRP_MN_QUERY_DEVICE_RELATIONS:
        if (stack->Parameters.QueryDeviceRelations.Type == BusRelations)
            return busRelations(bus, irp);
        return passDown(bus->lower, irp);
    case IRP_MN_QUERY_STOP_DEVICE:
    case IRP_MN_CANCEL_STOP_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_QUERY_REMOVE_DEVICE:
    case IRP_MN_CANCEL_REMOVE_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        irp->IoStatus.Status = STATUS_SUCCESS;
        return passDown(bus->lower, irp);
    case IRP_MN_REMOVE_DEVICE: {
        // The system removes the children first; one left over is deleted with the bus.
        KIRQL irql;
        KeAcquireSpinLock(&bus->lock, &irql);
        DEVICE_OBJECT* child = bus->child;
        bus->child = nullptr;
        LIST_ENTRY failed;
        InitializeListHead(&failed);
        failWaiting(bus, &failed);
        KeReleaseSpinLock(&bus->lock, irql);
        completeFailed(&failed);
        if (child)
            IoDeleteDevice(child);
        removeBus(bus);
        irp->IoStatus.Status = STATUS_SUCCESS;
        IoSkipCurrentIrpStackLocation(irp);
        NTSTATUS status = IoCallDriver(bus->lower, irp);
        IoDetachDevice(bus->lower);
        IoDeleteDevice(bus->self);
        return status;
    }
    default:
        return passDown(bus->lower, irp);
    }
}

NTSTATUS busControl(Bus* bus, IRP* irp) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
    ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
    void* buffer = irp->AssociatedIrp.SystemBuffer;
    if (!bus->firmware)
        return completeRequest(irp, STATUS_DEVICE_NOT_READY);
    switch (stack->Parameters.DeviceIoControl.IoControlCode) {
    case simbus::IOCTL_SIMBUS_PLUG:
    case simbus::IOCTL_SIMBUS_MODE: {
        if (in < sizeof(simbus::PlugRequest) || !buffer)
            return completeRequest(irp, STATUS_INVALID_PARAMETER);
        ULONG mode = static_cast<simbus::PlugRequest*>(buffer)->mode;
        bool switching = stack->Parameters.DeviceIoControl.IoControlCode == simbus::IOCTL_SIMBUS_MODE;
        return completeRequest(irp, plugWhenFree(bus, mode, switching));
    }
    case simbus::IOCTL_SIMBUS_UNPLUG:
        return completeRequest(irp, unplug(bus));
    case simbus::IOCTL_SIMBUS_STATE: {
        if (out < sizeof(simbus::BusState) || !buffer)
            return completeRequest(irp, STATUS_BUFFER_TOO_SMALL);
        simbus::BusState state = stateOf(bus);
        RtlCopyMemory(buffer, &state, sizeof state);
        return completeRequest(irp, STATUS_SUCCESS, sizeof state);
    }
    case simbus::IOCTL_SIMBUS_READ_MEMORY:
        if (out < simbus::kMemoryBytes || !buffer)
            return completeRequest(irp, STATUS_BUFFER_TOO_SMALL);
        readMemory(bus, static_cast<UCHAR*>(buffer));
        return completeRequest(irp, STATUS_SUCCESS, simbus::kMemoryBytes);
    default:
        return completeRequest(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}
