#pragma once

// Device-interface notifications for Qt programs (the role of RegisterDeviceNotification with a
// device-interface filter): when an interface of the class arrives or is removed, the recipient
// gets a DeviceChangeEvent, posted to the event queue of its thread, so the program handles it
// on its Qt thread whatever thread plugged or pulled the device (devicechange.h).
//
// Threads: register and unregister on the recipient's thread. Once unregister returns, or the
// recipient is destroyed, no further event is posted to it.

#include "platform/base/guid.h"

#include <QEvent>

#include <cstdint>
#include <string>

class QObject;

namespace platform::qt {

// The event codes of the device-change message, and the device type of interface notifications.
constexpr std::uint32_t DBT_DEVICEARRIVAL = 0x8000;
constexpr std::uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;

class DeviceChangeEvent : public QEvent {
public:
    static QEvent::Type eventType();

    DeviceChangeEvent(std::uint32_t event, const Guid& interfaceClass, std::string name)
        : QEvent(eventType()), m_event(event), m_class(interfaceClass), m_name(std::move(name)) {}

    // DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE.
    std::uint32_t event() const { return m_event; }
    std::uint32_t deviceType() const { return DBT_DEVTYP_DEVICEINTERFACE; }
    const Guid& interfaceClass() const { return m_class; }
    // The interface's path.
    const std::string& name() const { return m_name; }

private:
    std::uint32_t m_event;
    Guid m_class;
    std::string m_name;
};

using HDEVNOTIFY = std::uintptr_t;

// 0 with the last error ERROR_INVALID_PARAMETER when there is no recipient.
HDEVNOTIFY registerDeviceNotification(QObject* recipient, const Guid& interfaceClass);
// False with ERROR_INVALID_HANDLE for a registration that is not (or no longer) there.
bool unregisterDeviceNotification(HDEVNOTIFY notification);

} // namespace platform::qt
