#pragma once

// Finding and removing the device nodes that drivers of a package serve.
//
// Threads: the setup's worker thread.

#include "platform/base/guid.h"
#include "platform/devices/setupapi.h"

#include <string>

namespace setup {

struct FoundDevice {
    bool found = false;
    bool removed = false; // with `remove`: whether the removal succeeded
};

// Walks the device list in order for a device of the setup class whose instance identifier begins
// with the hardware id, in any letter case (over the shorter of the two lengths, the identifier
// read up to 1023 characters); devices of another class, and devices whose identifier cannot be
// read (a removed one, say), are passed over. With `remove`, the first one found is removed.
FoundDevice FindDevice(platform::HDEVINFO list, const platform::Guid& setupClass,
                       const std::string& hardwareId, bool remove);

struct RemovedDevices {
    bool removed = false; // at least one device was removed
    bool allOk = true;    // no removal failed
};

// Removes the device of every interface of the class, present or not, then deletes the class's key
// under HKLM\System\CurrentControlSet\Control\DeviceClasses with what is below it, and the keys of
// the other interfaces of the devices removed (with their class keys when nothing else is left in
// them). Failures are only counted, never reported.
void RemoveInterfaceDevices(const platform::Guid& interfaceClass, RemovedDevices& outcome);

// "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", lower-case.
std::string classKeyName(const platform::Guid& guid);

} // namespace setup
