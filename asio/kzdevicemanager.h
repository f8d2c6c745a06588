#pragma once

// KzDeviceManager: the driver object's list of present devices, the current one among them, and
// the hidden window that hears the system's device-change broadcasts.
//
// Threads: created, scanned and destroyed on the host thread that called init; its window receives
// broadcasts only while that thread dispatches messages. The worker thread reads the current device
// in every pass and removes a device it finds gone. Changes to the list are serialised by one
// mutex, which the worker only ever tries (a device it finds gone while a host thread is changing
// the list or using a device is left to the host thread); the buffer-switch path never touches it.
// Host threads use the current device only through holdCurrent, which keeps the mutex. The current
// device is an atomic pointer that removeDevice clears, and the worker has ended (or, removing the
// device itself, is between passes) before the device is closed or destroyed.
//
// Ownership: the list holds one reference on each device and deletes it once unreferenced. The
// owner (the driver object) outlives the manager; the panel pointer is borrowed while it is open.

#include "asio/kzhelddevice.h"
#include "platform/window/types.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "kztools/inc/kzlist.h"

class KzAudioDevice;
class KzRegistryKey;

// What the manager asks of the driver object that owns it.
class KzDeviceOwner {
public:
    // The current device changed: compare it with what the host was told.
    virtual void resyncDevice() = 0;
    // Start or stop the worker thread for the new current device.
    virtual void followDevice() = 0;
    // Stop the worker thread and wait for its end: the caller is about to close or replace what
    // the worker uses. On the worker itself only the flag is cleared; it is then between passes.
    virtual void stopWorker() = 0;
    // Frames per host buffer, for preparing the device's streams.
    virtual int32_t hostBufferFrames() const = 0;
    // Handed to each device at identification (its family mixers keep their settings there).
    virtual const KzRegistryKey& deviceSettingsKey() const = 0;

protected:
    ~KzDeviceOwner() = default;
};

// What an open settings panel hears from the manager and the driver, on the thread that changed
// the list (a host thread, or the worker removing a device it found gone) and with the list locked.
class KzDevicePanelHooks {
public:
    // A device joined the list.
    virtual void refreshPages() = 0;
    // A device left the list.
    virtual void deviceSetChanged() = 0;
    // Another device (or none) became the current one.
    virtual void currentDeviceChanged() = 0;

protected:
    ~KzDevicePanelHooks() = default;
};

class KzDeviceManager {
public:
    static constexpr const char* kWindowClass = "KzDeviceManager";

    // Registers the window class and creates the hidden window; the owner then calls scan(0, false).
    explicit KzDeviceManager(KzDeviceOwner& owner);
    ~KzDeviceManager();
    KzDeviceManager(const KzDeviceManager&) = delete;
    KzDeviceManager& operator=(const KzDeviceManager&) = delete;

    // Enumerates the present devices; with a target only the device of that number. New devices are
    // identified and appended. With checkRemoved, listed devices not found any more are removed.
    void scan(uint32_t target, bool checkRemoved);
    void removeDevice(KzAudioDevice* device);
    void removeDevice(uint32_t number);
    // The worker's removal of a device it found gone: false, doing nothing, while another thread
    // is changing the list.
    bool tryRemoveDevice(KzAudioDevice* device);
    void setCurrent(KzAudioDevice* device);
    // The settings panel's device choice.
    bool selectByIndex(int32_t index);
    // False, and not streaming, when the current device refuses to start (another program streams
    // it); true without a current device, which starts when it becomes current.
    bool startStreaming(uint8_t mode, int32_t level, uint16_t size);
    void stopStreaming();

    int32_t deviceCount() const { return m_devices.count(); }
    KzAudioDevice* deviceAt(int32_t index) const;
    // For the worker: the device may go as soon as the worker takes the list's mutex itself.
    KzAudioDevice* currentDevice() const { return m_current.load(std::memory_order_acquire); }
    // For host threads: the current device, kept until the result goes.
    KzHeldDevice holdCurrent();
    // For host threads walking the list (deviceCount, deviceAt): no removal until the lock goes.
    std::unique_lock<std::recursive_mutex> lockList() { return std::unique_lock(m_listMutex); }
    KzAudioDevice* findDevice(uint32_t number) const;
    bool isStreaming() const { return m_streaming.load(std::memory_order_relaxed); }
    platform::Hwnd window() const { return m_window; }

    // The open settings panel, or null when it closes. Hooks are called with the list locked, so
    // once this returns no call to the old panel is under way.
    void setPanel(KzDevicePanelHooks* panel) {
        std::lock_guard lock(m_listMutex);
        m_panel = panel;
    }
    KzDevicePanelHooks* panel() const { return m_panel; }

    // WM_DEVICECHANGE for this manager's window.
    platform::LResult onDeviceChange(platform::Hwnd window, platform::WParam event, platform::LParam record);

private:
    void createWindow();
    // The first manager of the library registers the window class, the last one unregisters it.
    bool retainWindowClass();
    void releaseWindowClass();
    bool isListedAndOpen(uint32_t number);
    KzAudioDevice* addFound(const char* path, uint32_t number);
    void removeUnfound(const KzList& found);
    void currentToFirst();

    std::recursive_mutex m_listMutex; // scan and removal nest
    KzList m_devices;
    std::atomic<KzAudioDevice*> m_current{nullptr};
    KzDeviceOwner& m_owner;
    std::atomic<bool> m_streaming{false};
    int32_t m_startLevel = 1000;
    uint16_t m_streamBufferSize = 32;
    uint8_t m_streamMode = 0;
    platform::Hwnd m_window = 0;
    void* m_notification = nullptr; // the window's registration for the driver's interface class
    bool m_holdsClass = false;
    KzDevicePanelHooks* m_panel = nullptr;
};
