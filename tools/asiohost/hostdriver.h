#pragma once

// Finding and creating an ASIO driver the way hosts do: the drivers are the subkeys of
// HKEY_LOCAL_MACHINE\SOFTWARE\ASIO, each naming its COM class in "CLSID".
//
// Threads: the program's main thread.

#include "platform/asio/asio.h"
#include "platform/base/error.h"

#include <memory>
#include <string>
#include <vector>

namespace asiohost {

struct DriverEntry {
    std::string keyName;
    std::string clsidText;
    std::string description;
};

std::vector<DriverEntry> registeredDrivers();

// A driver created and initialised. Releasing it also lets the system unload its library.
class HostDriver {
public:
    // By key name without regard to case; an empty name takes the first driver registered.
    static platform::ErrorOr<std::unique_ptr<HostDriver>> open(const std::string& name);
    ~HostDriver();
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;

    // What a host does when the driver asks for a reset: the driver object is released and a new
    // one created and initialised, since a driver reads its device's figures in its first init
    // only. The old object goes first so that the new one can open the devices it held; the
    // library stays loaded in between. The caller has stopped it and disposed of its buffers.
    // After a failure there is no driver object.
    platform::ErrorOr<void> reload();

    bool loaded() const { return m_asio != nullptr; }
    // Only while loaded.
    IASIO& asio() const { return *m_asio; }
    const DriverEntry& entry() const { return m_entry; }

private:
    HostDriver(DriverEntry entry, IASIO* asio) : m_entry(std::move(entry)), m_asio(asio) {}

    DriverEntry m_entry;
    IASIO* m_asio; // one reference, ours; null after a failed reload
};

} // namespace asiohost
