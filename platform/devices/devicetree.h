#pragma once

// The machine's device tree: the device nodes that the simulated world plugs in and pulls out,
// and the device interfaces through which programs find and open them.
//
// A node is plain data (DeviceDescription) plus its device-instance number: non-zero and unique.
// The tree gives numbers not yet used in the process; a caller whose devices are numbered across
// programs (the machine's attached devices) asks for its own. Each interface of a node has a path in the
// system's form, "\\?\usb#vid_vvvv&pid_pppp#<instance part>#{class guid}", followed by
// "\<reference>" when the interface has a reference string.
//
// A node is bound to its driver when it is added: a description that names no service gets the
// service, setup class and description of the installed INF file that names its hardware id
// (driverdatabase.h); with none, the node has no driver and no setup class, and shows only the
// interfaces its bus registers (not those marked registeredByDriver). A description that names
// its service keeps it, as a device installed by hand does. A device attached to the current
// machine keeps the binding the machine recorded when it first enumerated it until the machine
// restarts or the device is plugged in again (platform/machine/attached_devices.h): an INF file
// installed meanwhile serves it from then on.
//
// An unplugged node stays in the tree as not present, as a device that was once plugged in does;
// the installer sees it in listDevices. A node the installer removes (removeNode) is gone.
//
// Threads: any thread. Device-change notifications (devicechange.h) run on the thread that made
// the change, after the tree is updated and with no lock of the tree held.

#include "platform/base/error.h"
#include "platform/base/guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::devices {

struct InterfaceDescription {
    Guid classGuid;
    std::string reference;           // empty, or e.g. "global"
    bool registeredByDriver = false; // shown only while a driver serves the node
    std::string friendlyName = {};   // the interface's own name; empty: the device's
};

struct DeviceDescription {
    std::string hardwareId;   // "USB\VID_vvvv&PID_pppp"
    std::string friendlyName; // may be empty
    std::string description;
    std::string setupClass; // e.g. "MEDIA"
    Guid setupClassGuid;
    std::string service; // the driver that serves the device (driver.h); empty: found at arrival
    std::vector<InterfaceDescription> interfaces;
};

struct DeviceRecord {
    std::uint32_t devInst = 0;
    DeviceDescription description;
    std::vector<std::string> interfacePaths; // in the order of description.interfaces
    bool present = false;
};

// Plugs a device in: the node is present at once; arrival of each interface, then devnodes
// changed, are announced. An empty hardware id is refused. With `devInst` non-zero the device gets
// that number; a number held by a present device is refused, one of a device that is gone is
// taken over (the same device back, or another machine's device in a test).
ErrorOr<std::uint32_t> addDevice(const DeviceDescription& description, std::uint32_t devInst = 0);

// The system's interface path of a device, as addDevice gives it.
std::string buildInterfacePath(const std::string& hardwareId, std::uint32_t devInst,
                               const InterfaceDescription& interface);
// The device's instance identifier: its hardware id, a backslash and the bus's instance part,
// "USB\VID_1D2A&PID_0014\6&0000000C&0&1".
std::string buildInstanceId(const std::string& hardwareId, std::uint32_t devInst);
// The description as the installed INF files bind it now (see above).
DeviceDescription bindDescription(const DeviceDescription& description);
// The binding a node of the current machine's device `devInst` has: the recorded one, else what
// would bind it now. Records nothing.
DeviceDescription bindingOf(const DeviceDescription& description, std::uint32_t devInst);

// Asks every subscriber whether the device may go. When one refuses, the refusal is announced
// and false returns; otherwise the device is removed as by surpriseRemove and true returns.
// False also for a device that is unknown or not present.
bool requestRemoval(std::uint32_t devInst);

// The device is gone without asking (unplugged): its driver is told, its open files fail from now
// on, removal of each interface and then devnodes changed are announced. False for a device that
// is unknown or not present.
bool surpriseRemove(std::uint32_t devInst);

// Removes the node as the installer removes a device: its driver is told, its files fail, removal
// is announced as for an unplugging, and the node leaves every listing. When the current machine
// has the device attached, the hardware stays attached there and every program of the machine
// loses the node until the machine restarts or the device is plugged in again. False for a node
// this process does not know.
bool removeNode(std::uint32_t devInst);

// Whether the process has the node (present or not); false once removeNode took it.
bool nodeExists(std::uint32_t devInst);

// Every node added in this process and not removed, present or not, in the order of their numbers.
std::vector<DeviceRecord> listDevices();

// Loads the simulated kernel (libarcus_sim.so beside libarcus_platform.so) once per process and
// lets it attach its drivers and devices. Enumeration and createFile call it on first use; a
// missing library simply means no devices. Safe to call from several threads and from inside
// the attach call itself.
void startKernel();

} // namespace platform::devices
