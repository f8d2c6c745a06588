#pragma once

// KzBoundDevice: the device a settings page works on, kept by its device number rather than by
// pointer, so that a device pulled out while the page lives is simply not found again: the page
// never calls a device that has left the list, even before the panel hears of the removal.
//
// Threads: the panel's thread only. The held device keeps the manager's list locked while it lives.

#include "asio/kzdevicemanager.h"

#include <cstdint>

class KzBoundDevice {
public:
    // Binds the manager's current device, or nothing without one.
    void bindCurrent(KzDeviceManager& manager);
    void unbind() { m_number = kNone; }
    bool isBound() const { return m_number != kNone; }
    // The bound device while it is still listed; empty otherwise.
    KzHeldDevice hold(KzDeviceManager& manager) const;

private:
    static constexpr int64_t kNone = -1;
    int64_t m_number = kNone;
};
