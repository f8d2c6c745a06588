#pragma once

// KzHeldDevice: the device manager's current device, kept in the list for as long as this object
// lives. It holds the list's lock, so a removal on another thread (a device-change broadcast on the
// window's thread, or the worker finding the device gone) waits, or in the worker's case gives up,
// until the holder is done. Host threads hold the device for every call they make on it; the
// worker never holds it, as it must not wait for a host thread.
//
// Threads: the thread that took it, which may take it again while holding it. Empty (null) when
// there is no current device or no manager.

#include <mutex>

class KzAudioDevice;

class KzHeldDevice {
public:
    KzHeldDevice() = default;
    KzHeldDevice(std::unique_lock<std::recursive_mutex> lock, KzAudioDevice* device)
        : m_lock(std::move(lock)), m_device(device) {}

    KzAudioDevice* get() const { return m_device; }
    KzAudioDevice* operator->() const { return m_device; }
    explicit operator bool() const { return m_device != nullptr; }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    KzAudioDevice* m_device = nullptr;
};
