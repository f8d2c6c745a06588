// KzAsioDriver: controlPanel, the settings panel run modally and its choices applied afterwards.

#include "asio/kzasiodriver.h"

#include "asio/kzaudiodevice.h"
#include "asio/kzdriversettings.h"
#include "asio/kzserverstate.h"
#include "asio/panel/kzasiopage.h"
#include "asio/panel/kzsettingspanel.h"
#include "asio/panel/kzusbpage.h"
#include "asio/resources/kzpanelres.h"
#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzmessagebox.h"
#include "kztools/inc/kzresourcestore.h"

namespace {

constexpr const char* kResourceErrorText = "The settings panel's resources could not be loaded.";
constexpr const char* kErrorCaption = "ASIO Driver";

// The toolkit takes any text as a store, an empty one for text that is not packed resources; the
// panel needs its title and its pictures at least, or it would open blank.
bool loadPanelResources(KzResourceStore& store, const KzByteBuffer& packed) {
    KzString title;
    return store.load(packed) && store.stringById(IDS_PANEL_TITLE, title) && store.bitmapById(IDB_HEADER) &&
           store.bitmapById(IDB_ABOUT);
}

} // namespace

ASIOError KzAsioDriver::controlPanel() {
    // The device manager is created by init; the panel needs it.
    if (!m_deviceManager)
        return ASE_InvalidMode;
    if (m_restartNeeded) {
        showRestartMessage();
        return ASE_NotPresent;
    }
    KzByteBuffer packed;
    xgf_buildResources(packed);
    return runPanel(packed);
}

ASIOError KzAsioDriver::runPanel(const KzByteBuffer& packed) {
    m_restartNeeded = false;
    KzResourceStore store;
    if (!loadPanelResources(store, packed)) {
        // Nothing of the panel is built from a store that did not load.
        KzMessageBox().show(KzMessageBox::Error, kResourceErrorText, kErrorCaption);
        return ASE_NotPresent;
    }
    {
        KzSettingsPanel panel(&store, reinterpret_cast<uintptr_t>(kzserver::systemHandle()), m_deviceManager,
                              this);
        m_openPanel.store(&panel);
        m_deviceManager->setPanel(&panel);
        int32_t result = panel.doModal();
        m_deviceManager->setPanel(nullptr);
        m_openPanel.store(nullptr);
        if (result == KzModalDialog::kResultClosed)
            m_restartNeeded = true;
        applyPanelChoices(panel);
    }
    // A device change while the panel was open may have held a reset back: one request serves both.
    if (m_resetHeld.exchange(false) || m_restartNeeded)
        askForReset();
    return ASE_OK;
}

void KzAsioDriver::markRestart(bool stopNow) {
    m_restartNeeded = true;
    if (stopNow)
        stop();
}

void KzAsioDriver::applyPanelChoices(const KzSettingsPanel& panel) {
    applyFormatChoice(panel);
    if (panel.hardwareRestartNeeded())
        markRestart(true);
    bool swap = panel.swapBytes();
    if (swap != readSwapLsbMsb(m_settingsKey)) {
        m_settingsKey.writeDword("SwapLSBMSB", swap ? 1 : 0);
        markRestart(true);
    }
    int32_t resolution = validResolution(uint32_t(panel.resolution()));
    if (resolution != m_resolution) {
        m_resolution = resolution;
        markRestart(false);
        m_settingsKey.writeDword("Resolution", uint32_t(resolution));
    }
    // The running object keeps its mode; the next driver object starts with the new one.
    if (panel.performanceMode() != m_performanceMode) {
        m_settingsKey.writeDword("PerformanceMode", uint32_t(panel.performanceMode()));
        markRestart(false);
    }
}

void KzAsioDriver::applyFormatChoice(const KzSettingsPanel& panel) {
    kzaudio::DeviceInfo info{};
    if (!readCurrentInfo(info))
        return;
    KzFormatChoice choice = panel.usbPage()->formatChoice();
    // A page that never read the device has chosen nothing; a format without a channel streams
    // nothing. Neither is sent.
    if (!choice.complete())
        return;
    kzaudio::DeviceFormat format{uint32_t(choice.rate),     uint32_t(choice.inputChannels()),
                                 uint32_t(choice.bitDepth), uint32_t(choice.outputChannels()),
                                 uint32_t(choice.bitDepth), uint32_t(choice.configuration)};
    if (format.sampleRate != info.sampleRate)
        setSampleRate(double(format.sampleRate));
    bool differs = format.sampleRate != info.sampleRate || format.inputChannels != info.inputChannels ||
                   format.outputChannels != info.outputChannels ||
                   format.configurationIndex != info.configurationIndex ||
                   (format.inputChannels != 0 && format.inputBitDepth != info.inputBitDepth) ||
                   (format.outputChannels != 0 && format.outputBitDepth != info.outputBitDepth);
    if (!differs)
        return;
    markRestart(true);
    KzHeldDevice device = holdCurrentDevice();
    if (device)
        device->setFormat(format);
}

KzLatencies KzAsioDriver::latenciesFor(int32_t mode) const {
    KzPerformanceMode figures = m_mode;
    applyPerformanceMode(mode, figures);
    return computeLatencies(integerRate(), figures.bufferSize, figures.transferLength);
}
