/*
 * Answers from the descriptor block and hardware block what does not depend on the transport,
 * leaving the requests themselves to the subclass's virtual functions. The vendor and product ids
 * decide the device's kind, and the kind decides which mixer identify creates, so the descriptor
 * block must be filled before identify runs. Rate checks search that block with the format getInfo
 * reports.
 */
#include "asio/kzaudiodevice.h"

#include "asio/kzquillenmixer.h"
#include "asio/kzregistrykey.h"
#include "asio/kztarvomixer.h"

#include <cstring>

using namespace kzaudio;

KzAudioDevice::KzAudioDevice(int32_t deviceNumber)
    : m_descriptors(std::make_unique<DescriptorBlock>()), m_area(std::make_unique<StreamExchangeArea>()),
      m_deviceNumber(deviceNumber) {}

KzAudioDevice::~KzAudioDevice() {
    // Does nothing when the subclass has already dropped the mixers; by now the subclass's request
    // functions can no longer be reached.
    destroyMixers();
}

void KzAudioDevice::destroyMixers() {
    m_tarvo.reset();
    m_quillen.reset();
}

bool KzAudioDevice::identify(const KzRegistryKey& settings) {
    bool tarvo = isKind(int32_t(KzDeviceKind::TarvoUnit4)) || isKind(int32_t(KzDeviceKind::TarvoUnit5));
    // A mixer from an earlier call is kept, with the settings it was built from.
    if (tarvo && !m_tarvo)
        m_tarvo = std::make_unique<KzTarvoMixer>(*this, settings);
    if (isKind(int32_t(KzDeviceKind::QuillenMixer)) && !m_quillen)
        m_quillen = std::make_unique<KzQuillenMixer>(*this, settings);
    return true;
}

KzUsbId KzAudioDevice::usbId() const {
    return {m_descriptors->vendorId, m_descriptors->productId};
}

bool KzAudioDevice::isKind(int32_t kind) const {
    return kzIsKind(usbId(), kind);
}

KzString KzAudioDevice::productName() const {
    if (const char* name = kzProductNameOverride(usbId()))
        return KzString(name);
    return m_productName;
}

bool KzAudioDevice::supportsRate(uint32_t rate) {
    // Only the rates the driver's own tables (latencies, panel) know are offered.
    switch (rate) {
    case 32000:
    case 44100:
    case 48000:
    case 88200:
    case 96000:
        break;
    default:
        return false;
    }
    DeviceInfo info;
    if (!getInfo(info))
        return false;
    // Inputs decide when there are any: with 2 inputs and 2 outputs only a DeviceToHost setting is
    // searched for.
    if (info.inputChannels > 0)
        return findAlternateSetting(info.configurationIndex, rate, info.inputBitDepth, info.inputChannels,
                                    true, KzDirection::DeviceToHost)
            .found;
    return findAlternateSetting(info.configurationIndex, rate, info.outputBitDepth, info.outputChannels, true,
                                KzDirection::HostToDevice)
        .found;
}

KzAlternateSetting KzAudioDevice::findAlternateSetting(uint32_t configuration, uint32_t rate,
                                                       uint32_t bitDepth, uint32_t channels,
                                                       bool refuseRanges, KzDirection direction) const {
    return kzFindAlternateSetting(*m_descriptors, configuration, rate, bitDepth, channels, refuseRanges,
                                  direction);
}

// The read comes first, so the flags are tested only after it succeeds.
bool KzAudioDevice::hasValidMonitorBlock(HardwareBlock& block) {
    return getHardwareBlock(block) && block.inputMonitoringPresent && block.inputMonitoringAsioControlled;
}

bool KzAudioDevice::canMonitor() {
    HardwareBlock block;
    return hasValidMonitorBlock(block);
}

void KzAudioDevice::setMonitor(bool on) {
    HardwareBlock block;
    if (!hasValidMonitorBlock(block))
        return;
    // The block just read goes back with this one field changed, so the other settings keep their
    // values.
    block.inputMonitoringOn = on ? 1 : 0;
    setHardwareBlock(block);
}
