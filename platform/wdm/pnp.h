#pragma once

// The plug-and-play manager. A device node is one physical device object (made by its bus
// driver) and the stack its function driver builds above it. The manager calls the driver's
// add-device routine, starts the stack, asks its capabilities, and later stops, removes or
// surprise-removes it, keeping the order the system keeps:
//
//   start         after add-device, or after a stop; a start that fails is followed by a remove
//   query-stop    on a started device; then stop or cancel-stop. A refused query is followed at
//                 once by cancel-stop, so drivers that agreed hear it is off
//   query-remove  on a started device with no open files (an open file vetoes it, and nothing is
//                 sent); then remove or cancel-remove. A refused query is followed by cancel-remove
//   surprise      on any device not yet removed; remove follows once its last file is closed
//   remove        after an accepted query-remove, or on a node never started; it ends the node:
//                 the stack is torn down, and the node's owner hears of it
//
// A request out of order is
// refused with STATUS_INVALID_DEVICE_REQUEST and sends nothing. Each plug-and-play request starts
// with the status STATUS_NOT_SUPPORTED, so a driver that passes down an unknown one leaves it so.
//
// Threads: every plug-and-play and system power request is sent from the manager's own thread,
// one at a time, so the requests of a device never overlap. The calls below run there and wait
// for the result, except pnpSurpriseRemoval, which may be called from inside a driver's request
// (a device vanishing mid-transfer) and only queues the work. pnpWaitIdle waits for queued work.

#include "platform/wdm/irp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::wdm {

struct DeviceNode;
using DeviceNodeRef = std::shared_ptr<DeviceNode>;

enum class NodeState {
    Added, // add-device done, not started (or its start failed)
    Started,
    StopPending, // query-stop accepted
    Stopped,
    RemovePending,   // query-remove accepted
    SurpriseRemoved, // gone without asking; the remove waits for the last file
    Removed,
};

// Called on the manager's thread once the node is removed; the driver may then have no device
// objects left, and its loader may unload it.
using NodeRemovedCallback = std::function<void(DRIVER_OBJECT* driver)>;

// Calls the driver's add-device routine; on success `node` holds the new node, not yet started.
NTSTATUS pnpAddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, std::uint32_t devInst,
                      NodeRemovedCallback onRemoved, DeviceNodeRef* node);
// Add-device, start and the capabilities query, as a device's arrival has them. On failure the
// status of add-device or start returns, and nothing is left (a failed start is removed).
NTSTATUS pnpAddAndStart(DRIVER_OBJECT* driver, DEVICE_OBJECT* physicalDevice, std::uint32_t devInst,
                        NodeRemovedCallback onRemoved, DeviceNodeRef* node);

NTSTATUS pnpQueryStop(const DeviceNodeRef& node);
NTSTATUS pnpCancelStop(const DeviceNodeRef& node);
NTSTATUS pnpStop(const DeviceNodeRef& node);
NTSTATUS pnpStart(const DeviceNodeRef& node);
// Query-stop, stop and start again, as a rebalance of resources does; a refused query is
// cancelled and its status returned.
NTSTATUS pnpRebalance(const DeviceNodeRef& node);
NTSTATUS pnpQueryRemove(const DeviceNodeRef& node);
NTSTATUS pnpCancelRemove(const DeviceNodeRef& node);
NTSTATUS pnpRemove(const DeviceNodeRef& node);
void pnpSurpriseRemoval(const DeviceNodeRef& node);
void pnpWaitIdle();

NodeState pnpNodeState(const DeviceNodeRef& node);
std::uint32_t pnpDevInst(const DeviceNodeRef& node);
DEVICE_OBJECT* pnpPhysicalDevice(const DeviceNodeRef& node);
// What the stack answered to the capabilities query after its start.
DEVICE_CAPABILITIES pnpCapabilities(const DeviceNodeRef& node);
// The node whose stack holds `device`, if any.
DeviceNodeRef pnpNodeOf(DEVICE_OBJECT* device);

// The I/O manager counts the files open on a node's stack.
void pnpFileOpened(const DeviceNodeRef& node);
void pnpFileClosed(const DeviceNodeRef& node);

// Physical device objects of the started nodes, in the order they started.
std::vector<DEVICE_OBJECT*> startedPhysicalDevices();
// Runs `work` on the manager's thread (at once when already there) and returns its status.
NTSTATUS runOnPnpThread(const std::function<NTSTATUS()>& work);

// Where the physical device object of a device-tree node comes from: the bus that plugged it.
using PhysicalDeviceSource = std::function<DEVICE_OBJECT*(std::uint32_t devInst)>;
void setPhysicalDeviceSource(PhysicalDeviceSource source);
// Null when no bus has a device of that number.
DEVICE_OBJECT* physicalDeviceOf(std::uint32_t devInst);

} // namespace platform::wdm
