// KzAsioDriver: start and stop, the output-ready handshake and reset requests.

#include "asio/kzasiodriver.h"

#include "kztools/inc/kzmessagebox.h"
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/time/time.h"

#include <cstring>

namespace {

constexpr const char* kRestartText = "You must restart the application to activate the changes.";
constexpr const char* kRestartCaption = "ASIO Driver";
constexpr const char* kDeviceBusyText = "USB hardware is in use by another application.";
// Lets the device play out what it holds before it is told to stop.
constexpr uint32_t kStopSettleMs = 200;

} // namespace

ASIOError KzAsioDriver::start() {
    if (!m_callbacks.load())
        return ASE_NotPresent;
    // A device that became current after createBuffers may not stream its size.
    if (!canStream(m_bufferSize.load()))
        return ASE_InvalidMode;
    // The worker tests started before each switch: everything it reads is set up first.
    m_started.store(false);
    m_outputReady.store(true);
    m_bufferIndex.store(0);
    resetClock();
    m_started.store(true, std::memory_order_release);
    if (!currentDevice())
        return ASE_OK;
    // Started here rather than on the worker, so that a device another program streams is
    // refused to the host as start's answer. A device that cannot stream for other reasons (one
    // left closed by identification) is tried again by the worker, as before. Starting prepares
    // the streams the worker converts through: a worker left from an earlier stop ends first.
    stopWorker();
    if (!startDeviceStreaming() && platform::lastError() == platform::ERROR_BUSY) {
        m_started.store(false);
        std::strncpy(m_errorText, kDeviceBusyText, sizeof m_errorText - 1);
        return ASE_NotPresent;
    }
    startThread();
    return ASE_OK;
}

ASIOError KzAsioDriver::stop() {
    m_started.store(false);
    stopThread();
    if (!m_deviceManager)
        return ASE_OK;
    // Only a device that streams has output to play out; stopping an idle driver costs nothing.
    if (m_deviceManager->isStreaming())
        platform::sleepMs(kStopSettleMs);
    m_deviceManager->stopStreaming();
    return ASE_OK;
}

ASIOError KzAsioDriver::outputReady() {
    if (m_hostUsesOutputReady.load()) {
        m_outputReady.store(true);
        return ASE_OK;
    }
    // The first call only shows that the host knows the call; a second call while a switch waits
    // for it makes the driver wait for the host from then on.
    if (!m_outputReady.load() && m_outputReadySeen.load()) {
        m_outputReady.store(true);
        m_hostUsesOutputReady.store(true);
        return ASE_OK;
    }
    m_outputReadySeen.store(true);
    m_outputReady.store(true);
    return ASE_NotPresent;
}

void KzAsioDriver::requestReset() {
    // Held first and the panel tested after, as the closing panel clears its pointer first and takes
    // the held request after: one of the two makes it.
    m_resetHeld.store(true);
    if (m_openPanel.load() || !m_resetHeld.exchange(false))
        return;
    askForReset();
}

void KzAsioDriver::askForReset() {
    ASIOCallbacks* callbacks = m_callbacks.load();
    bool asked = callbacks && callbacks->asioMessage &&
                 callbacks->asioMessage(kAsioResetRequest, 0, nullptr, nullptr) != 0;
    if (!asked)
        showRestartMessage();
}

void KzAsioDriver::showRestartMessage() {
    KzMessageBox().show(KzMessageBox::Error, kRestartText, kRestartCaption);
}
