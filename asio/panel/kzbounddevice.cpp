/*
 * Keeps only a number between calls and looks the device up afresh for each use.
 */
#include "asio/panel/kzbounddevice.h"

#include "asio/kzaudiodevice.h"

void KzBoundDevice::bindCurrent(KzDeviceManager& manager) {
    KzHeldDevice current = manager.holdCurrent();
    m_number = current ? int64_t(current->deviceNumber()) : kNone;
}

KzHeldDevice KzBoundDevice::hold(KzDeviceManager& manager) const {
    if (!isBound())
        return {};
    // Locked before the lookup, so the device found cannot leave the list before the handle takes
    // over the lock.
    auto lock = manager.lockList();
    KzAudioDevice* device = manager.findDevice(uint32_t(m_number));
    if (!device)
        return {};
    return KzHeldDevice(std::move(lock), device);
}
