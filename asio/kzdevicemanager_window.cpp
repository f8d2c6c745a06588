// KzDeviceManager: what the hidden window does with the system's device-change broadcasts.

#include "asio/kzdevicemanager.h"

#include "asio/kzaudiodevice.h"
#include "platform/debuglog/debuglog.h"
#include "platform/window/constants.h"
#include "platform/window/devicechange.h"
#include "platform/window/message.h"

#include <cstring>

using namespace platform;

namespace {

// Whether the record names a device interface by its path, as the system's notifications for a
// registered interface class do (the broadcasts of device nodes carry a number instead). Under
// Wine the path comes in UTF-16 even to the A form; it is not read, so either form does.
bool namesInterface(LParam record) {
    return record && deviceInterfaceName(reinterpret_cast<const void*>(record));
}

// The device number at byte 12 of the broadcast record; 0 without a record that long.
uint32_t deviceNumberOf(LParam record) {
    if (!record)
        return 0;
    DevBroadcastHeader header;
    std::memcpy(&header, reinterpret_cast<const void*>(record), sizeof header);
    if (header.size < sizeof(DevBroadcastDevnode))
        return 0;
    uint32_t number = 0;
    std::memcpy(&number, reinterpret_cast<const uint8_t*>(record) + offsetof(DevBroadcastDevnode, devnode),
                sizeof number);
    return number;
}

// The events the manager only notes in the debug output.
const char* noteFor(WParam event) {
    switch (event) {
    case DBT_QUERYCHANGECONFIG:
        return "DBT_QUERYCHANGECONFIG\n";
    case DBT_CONFIGCHANGED:
        return "DBT_CONFIGCHANGED\n";
    case DBT_CONFIGCHANGECANCELED:
        return "DBT_CONFIGCHANGECANCELED\n";
    case DBT_DEVICEQUERYREMOVEFAILED:
        return "DBT_DEVICEQUERYREMOVEFAILED\n";
    case DBT_DEVICEREMOVEPENDING:
        return "DBT_DEVICEREMOVEPENDING\n";
    case DBT_DEVICETYPESPECIFIC:
        return "DBT_DEVICETYPESPECIFIC\n";
    case DBT_USERDEFINED:
        return "DBT_USERDEFINED\n";
    default:
        return nullptr;
    }
}

} // namespace

LResult KzDeviceManager::onDeviceChange(Hwnd window, WParam event, LParam record) {
    switch (event) {
    case DBT_DEVNODES_CHANGED:
        scan(0, true);
        break;
    case DBT_DEVICEARRIVAL:
        // An interface's arrival: the new one is found by enumeration, and listed devices no
        // longer present go too, should their removal not have been told.
        if (namesInterface(record))
            scan(0, true);
        else
            scan(deviceNumberOf(record), false);
        break;
    case DBT_DEVICEQUERYREMOVE:
        // Pulling a device the driver has open would take it from under a running host.
        if (isListedAndOpen(deviceNumberOf(record)))
            return BROADCAST_QUERY_DENY;
        break;
    case DBT_DEVICEREMOVECOMPLETE:
        // An interface's removal: the listed devices no longer present go.
        if (namesInterface(record))
            scan(0, true);
        else
            removeDevice(deviceNumberOf(record));
        break;
    default:
        if (const char* note = noteFor(event))
            outputDebugString(note);
        break;
    }
    return defWindowProc(window, WM_DEVICECHANGE, event, record);
}

bool KzDeviceManager::isListedAndOpen(uint32_t number) {
    // The worker may remove a device meanwhile; the lock keeps it listed while it is asked.
    std::lock_guard lock(m_listMutex);
    KzAudioDevice* device = findDevice(number);
    return device && device->isOpen();
}
