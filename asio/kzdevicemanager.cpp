// KzDeviceManager: construction, scanning, removal and the current device.

#include "asio/kzdevicemanager.h"

#include "asio/kzusbaudiodevice.h"
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/setupapi.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/window/constants.h"
#include "platform/window/devicechange.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Paths of the kernel driver's devices are short; a larger figure is not a path.
constexpr uint32_t kMaxDetailSize = 4096;

LResult PLATFORM_CALLBACK deviceManagerProc(Hwnd window, uint32_t message, WParam wParam, LParam lParam) {
    auto* manager = reinterpret_cast<KzDeviceManager*>(getWindowLong(window, GWL_USERDATA));
    if (message == WM_DEVICECHANGE && manager)
        return manager->onDeviceChange(window, wParam, lParam);
    return defWindowProc(window, message, wParam, lParam);
}

// The window class is process-wide but its procedure lives in this library, which may be unloaded
// and loaded again elsewhere: the class stays registered only while a manager of this library
// lives. Guarded by g_classMutex.
std::mutex g_classMutex;
int g_classUsers = 0;

HDEVINFO openInterfaceList() {
    return setupDiGetClassDevs(&kzaudio::GUID_DEVINTERFACE_KZAUDIO, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

void closeInterfaceList(HDEVINFO& set) {
    if (set != INVALID_HANDLE_VALUE)
        setupDiDestroyDeviceInfoList(set);
    set = INVALID_HANDLE_VALUE;
}

struct FoundInterface {
    std::string path;
    uint32_t number = 0;
};

// The path and device number of the index-th interface; false past the end or on failure. Closes
// the list once the detail is read, as the list is opened afresh for every index.
bool readInterface(HDEVINFO& set, uint32_t index, bool* more, FoundInterface* found) {
    SpDeviceInterfaceData data{};
    data.cbSize = sizeof data;
    *more = setupDiEnumDeviceInterfaces(set, &kzaudio::GUID_DEVINTERFACE_KZAUDIO, index, &data);
    if (!*more)
        return false;
    uint32_t required = 0;
    setupDiGetDeviceInterfaceDetail(set, &data, nullptr, 0, &required, nullptr);
    if (required < sizeof(SpDeviceInterfaceDetailData) || required > kMaxDetailSize)
        return false;
    auto storage = std::make_unique<uint8_t[]>(required + 1);
    auto* detail = reinterpret_cast<SpDeviceInterfaceDetailData*>(storage.get());
    detail->cbSize = sizeof(SpDeviceInterfaceDetailData);
    SpDevinfoData devinfo{};
    devinfo.cbSize = sizeof devinfo;
    if (!setupDiGetDeviceInterfaceDetail(set, &data, detail, required, nullptr, &devinfo))
        return false;
    storage[required] = 0; // the path ends inside the record whatever the list wrote
    found->path = detail->devicePath;
    found->number = devinfo.devInst;
    closeInterfaceList(set);
    return true;
}

} // namespace

KzDeviceManager::KzDeviceManager(KzDeviceOwner& owner) : m_owner(owner) {
    createWindow();
}

void KzDeviceManager::createWindow() {
    if (!retainWindowClass())
        return;
    m_window = createWindowEx(0, kWindowClass, "", 0, 0, 0, 0, 0, 0);
    if (!m_window)
        return;
    setWindowLong(m_window, GWL_USERDATA, reinterpret_cast<std::intptr_t>(this));
    // The system tells a window of the arrivals and removals of an interface class only when it
    // registers for them; the driver's class is the one it enumerates.
    DEV_BROADCAST_DEVICEINTERFACE_A filter;
    filter.dbcc_classguid = kzaudio::GUID_DEVINTERFACE_KZAUDIO;
    m_notification = registerDeviceNotification(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

KzDeviceManager::~KzDeviceManager() {
    std::lock_guard lock(m_listMutex);
    m_current.store(nullptr, std::memory_order_release);
    m_devices.clear(); // deletes each device nobody else holds, which closes it
    if (m_notification)
        unregisterDeviceNotification(m_notification);
    if (m_window) {
        setWindowLong(m_window, GWL_USERDATA, 0);
        destroyWindow(m_window);
    }
    if (m_holdsClass)
        releaseWindowClass();
}

void KzDeviceManager::scan(uint32_t target, bool checkRemoved) {
    std::lock_guard lock(m_listMutex);
    std::vector<uint32_t> found;
    HDEVINFO set = openInterfaceList();
    for (uint32_t index = 0; set != INVALID_HANDLE_VALUE; ++index) {
        bool more = false;
        FoundInterface device;
        bool read = readInterface(set, index, &more, &device);
        if (!more)
            break;
        if (read && (target == 0 || device.number == target)) {
            if (addFound(device.path.c_str(), device.number))
                found.push_back(device.number);
            if (target != 0)
                break;
        }
        closeInterfaceList(set);
        set = openInterfaceList();
    }
    closeInterfaceList(set);

    if (checkRemoved) {
        // Each removal changes the list: start over from the first device until none is missing.
        for (int32_t i = 0; i < m_devices.count();) {
            auto* device = static_cast<KzAudioDevice*>(m_devices.at(i));
            if (std::find(found.begin(), found.end(), uint32_t(device->deviceNumber())) != found.end()) {
                ++i;
                continue;
            }
            removeDevice(device);
            i = 0;
        }
    }
    if (!currentDevice())
        currentToFirst();
}

KzAudioDevice* KzDeviceManager::addFound(const char* path, uint32_t number) {
    if (KzAudioDevice* listed = findDevice(number))
        return listed;
    auto* device = new KzUsbAudioDevice(path, static_cast<int32_t>(number));
    if (!device->identify(m_owner.deviceSettingsKey())) {
        delete device;
        return nullptr;
    }
    m_devices.add(device);
    if (m_panel)
        m_panel->refreshPages();
    return device;
}

bool KzDeviceManager::tryRemoveDevice(KzAudioDevice* device) {
    std::unique_lock lock(m_listMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    removeDevice(device);
    return true;
}

void KzDeviceManager::removeDevice(KzAudioDevice* device) {
    std::lock_guard lock(m_listMutex);
    if (!device || !m_devices.contains(device))
        return;
    m_devices.remove(device);
    if (currentDevice() == device) {
        m_current.store(nullptr, std::memory_order_release);
        // The worker may be inside a switch on the device: it ends (or, removing the device itself,
        // is between passes) before the device is closed and destroyed.
        m_owner.stopWorker();
    }
    device->close(false);
    if (m_panel)
        m_panel->deviceSetChanged();
    if (device->isUnreferenced())
        delete device;
    if (!currentDevice())
        currentToFirst();
}

void KzDeviceManager::removeDevice(uint32_t number) {
    std::lock_guard lock(m_listMutex);
    removeDevice(findDevice(number));
}

void KzDeviceManager::currentToFirst() {
    setCurrent(deviceAt(0));
}

void KzDeviceManager::setCurrent(KzAudioDevice* device) {
    if (currentDevice() == device)
        return;
    m_current.store(device, std::memory_order_release);
    m_owner.resyncDevice();
    if (isStreaming())
        startStreaming(m_streamMode, m_startLevel, m_streamBufferSize);
    m_owner.followDevice();
}

bool KzDeviceManager::selectByIndex(int32_t index) {
    std::lock_guard lock(m_listMutex);
    KzAudioDevice* device = deviceAt(index);
    if (!device)
        return false;
    if (device == currentDevice()) {
        m_owner.resyncDevice();
        return true;
    }
    // The worker streams through the current device's buffers, which the change replaces.
    m_owner.stopWorker();
    bool restart = isStreaming();
    if (restart)
        stopStreaming();
    m_current.store(device, std::memory_order_release);
    if (restart)
        startStreaming(m_streamMode, m_startLevel, m_streamBufferSize);
    m_owner.resyncDevice();
    m_owner.followDevice();
    return true;
}

bool KzDeviceManager::startStreaming(uint8_t mode, int32_t level, uint16_t size) {
    m_streaming.store(true, std::memory_order_relaxed);
    m_streamMode = mode;
    m_startLevel = level;
    m_streamBufferSize = size;
    KzAudioDevice* device = currentDevice();
    if (!device)
        return true;
    device->setStreamMode(mode);
    device->prepareStreams(m_owner.hostBufferFrames());
    if (device->setStreaming(true, level, size))
        return true;
    m_streaming.store(false, std::memory_order_relaxed);
    return false;
}

void KzDeviceManager::stopStreaming() {
    m_streaming.store(false, std::memory_order_relaxed);
    if (KzAudioDevice* device = currentDevice())
        device->setStreaming(false, 0, 0);
}

bool KzDeviceManager::retainWindowClass() {
    std::lock_guard lock(g_classMutex);
    if (g_classUsers == 0) {
        WindowClass windowClass;
        windowClass.name = kWindowClass;
        windowClass.proc = deviceManagerProc;
        // Already registered by another copy of the engine in this process: that class serves
        // too, as it is built from the same code, but it is that copy's to unregister.
        if (!registerClass(windowClass) && lastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    ++g_classUsers;
    m_holdsClass = true;
    return true;
}

void KzDeviceManager::releaseWindowClass() {
    std::lock_guard lock(g_classMutex);
    if (--g_classUsers == 0)
        unregisterClass(kWindowClass);
}

KzHeldDevice KzDeviceManager::holdCurrent() {
    std::unique_lock lock(m_listMutex);
    return KzHeldDevice(std::move(lock), currentDevice());
}

KzAudioDevice* KzDeviceManager::deviceAt(int32_t index) const {
    if (index < 0 || index >= m_devices.count())
        return nullptr;
    return static_cast<KzAudioDevice*>(m_devices.at(index));
}

KzAudioDevice* KzDeviceManager::findDevice(uint32_t number) const {
    for (int32_t i = 0; i < m_devices.count(); ++i) {
        auto* device = static_cast<KzAudioDevice*>(m_devices.at(i));
        if (uint32_t(device->deviceNumber()) == number)
            return device;
    }
    return nullptr;
}
