/*
 * Keeps a copy of the mixer's state in members and carries changes to the device as audio-class
 * control requests. All requests pass through sendByte, readByte, sendPair and readPair, which
 * return false on failure. The getters answer from the members without asking the device. The
 * setters do nothing for an unchanged value; otherwise they send, and on failure read the device's
 * value into the member. A failed read leaves the member alone.
 */
#include "asio/kzquillenmixer.h"

#include "asio/kzaudiodevice.h"

using namespace kzaudio;

namespace {

constexpr uint8_t kSetCur = 0x01;
constexpr uint8_t kGetCur = 0x81;
constexpr uint8_t kGetMin = 0x82;
constexpr uint8_t kGetMax = 0x83;
constexpr uint8_t kGetRes = 0x84;

constexpr uint8_t kInputUnit = 8;
constexpr uint8_t kOutputUnit = 2;
constexpr uint8_t kSelectorUnit = 12;
// In selector order: input 1 is muted in unit 8, the unit that also holds the input volumes.
constexpr uint8_t kInputMuteUnits[3] = {8, 10, 11};

constexpr uint16_t kSelectorValue = 0;
constexpr uint16_t kMuteValue = 0x0100;
constexpr uint16_t kVolumeValue = 0x02FF;

uint16_t unitIndex(uint8_t unit) {
    // The unit takes the high byte and the low byte stays 0: unit 12 gives 0x0C00.
    return uint16_t(unit << 8);
}
uint8_t volumeUnit(bool output) {
    return output ? kOutputUnit : kInputUnit;
}
bool validSelector(int32_t selector) {
    return selector >= 1 && selector <= 3;
}

} // namespace

KzQuillenMixer::KzQuillenMixer(KzAudioDevice& device, const KzRegistryKey& settings)
    : m_device(device), m_settings(settings) {
    // A false result can come after some members were already filled; the refresh then overwrites
    // those the device answers for.
    if (loadPreset())
        sendAll();
    else
        refreshFromDevice();
    // The ranges are not in the preset, so they are read from the device in either case.
    readRanges();
}

KzQuillenMixer::~KzQuillenMixer() {
    // Touches only the registry, so destruction sends the device nothing.
    savePreset();
}

bool KzQuillenMixer::sendByte(uint16_t value, uint8_t unit, uint8_t byte) {
    return m_device.controlRequest(0x00, kRequestTypeClass, kRequestRecipientInterface, kSetCur, value,
                                   unitIndex(unit), 1, &byte);
}

bool KzQuillenMixer::readByte(uint16_t value, uint8_t unit, uint8_t* byte) {
    return m_device.controlRequest(kRequestDeviceToHost, kRequestTypeClass, kRequestRecipientInterface,
                                   kGetCur, value, unitIndex(unit), 1, byte);
}

bool KzQuillenMixer::sendPair(bool output) {
    const int32_t* pair = m_volume[output ? 1 : 0];
    // Left before right, low byte first: -256 is 0xFF00 and goes out as 00 FF. One request carries
    // both channels, so changing one side sends the other again.
    uint8_t data[4] = {uint8_t(pair[0]), uint8_t(pair[0] >> 8), uint8_t(pair[1]), uint8_t(pair[1] >> 8)};
    return m_device.controlRequest(0x00, kRequestTypeClass, kRequestRecipientInterface, kSetCur, kVolumeValue,
                                   unitIndex(volumeUnit(output)), 4, data);
}

bool KzQuillenMixer::readPair(uint8_t request, uint8_t unit, int16_t pair[2]) {
    uint8_t data[4] = {};
    if (!m_device.controlRequest(kRequestDeviceToHost, kRequestTypeClass, kRequestRecipientInterface, request,
                                 kVolumeValue, unitIndex(unit), 4, data))
        return false;
    // The 16-bit cast brings back the sign: bytes 00 FF form 0xFF00, which is -256.
    pair[0] = int16_t(data[0] | data[1] << 8);
    pair[1] = int16_t(data[2] | data[3] << 8);
    return true;
}

void KzQuillenMixer::readSelector() {
    uint8_t selector = 0;
    // Anything but 1..3 is not a selector: keep what we had.
    if (readByte(kSelectorValue, kSelectorUnit, &selector) && validSelector(selector))
        m_selector = selector;
}

void KzQuillenMixer::readMute(uint8_t unit, uint32_t& mute) {
    uint8_t byte = 0;
    if (readByte(kMuteValue, unit, &byte))
        mute = byte ? 1 : 0;
}

void KzQuillenMixer::readVolumes(bool output) {
    // Read into a local pair first, so a failure leaves both stored volumes unchanged.
    int16_t pair[2];
    if (!readPair(kGetCur, volumeUnit(output), pair))
        return;
    m_volume[output ? 1 : 0][0] = pair[0];
    m_volume[output ? 1 : 0][1] = pair[1];
}

void KzQuillenMixer::sendAll() {
    sendByte(kSelectorValue, kSelectorUnit, uint8_t(m_selector));
    // Each input has its own mute, so all three are sent, not just the selected one.
    for (int i = 0; i < 3; ++i)
        sendByte(kMuteValue, kInputMuteUnits[i], uint8_t(m_inputMute[i]));
    sendByte(kMuteValue, kOutputUnit, uint8_t(m_outputMute));
    sendPair(false);
    sendPair(true);
}

void KzQuillenMixer::refreshFromDevice() {
    readSelector();
    for (int i = 0; i < 3; ++i)
        readMute(kInputMuteUnits[i], m_inputMute[i]);
    readMute(kOutputUnit, m_outputMute);
    readVolumes(false);
    readVolumes(true);
}

void KzQuillenMixer::readRanges() {
    const uint8_t requests[3] = {kGetMin, kGetMax, kGetRes};
    for (int output = 0; output < 2; ++output) {
        for (int r = 0; r < 3; ++r) {
            int16_t pair[2];
            if (!readPair(requests[r], volumeUnit(output), pair))
                continue;
            // One answer holds the same figure for left and right, which lie three slots apart.
            // The resolution of output right lands at 1 * 6 + 3 + 2 = 11.
            m_ranges[output * 6 + r] = pair[0];
            m_ranges[output * 6 + 3 + r] = pair[1];
        }
    }
}

uint8_t KzQuillenMixer::selectedMuteUnit() const {
    // Must pick the same index as selectedMute, or the mute would go to one input's unit and be
    // stored for another.
    return kInputMuteUnits[validSelector(m_selector) ? m_selector - 1 : 0];
}

uint32_t& KzQuillenMixer::selectedMute() {
    return m_inputMute[validSelector(m_selector) ? m_selector - 1 : 0];
}

uint32_t KzQuillenMixer::inputMute() const {
    return m_inputMute[validSelector(m_selector) ? m_selector - 1 : 0];
}

void KzQuillenMixer::setInputSelector(int32_t selector) {
    if (selector == m_selector)
        return;
    // The selector is stored only once the device has taken it, unlike mutes and volumes, which
    // are stored first. An invalid selector is not sent and leads straight to the read below.
    if (validSelector(selector) && sendByte(kSelectorValue, kSelectorUnit, uint8_t(selector))) {
        m_selector = selector;
        return;
    }
    readSelector();
}

void KzQuillenMixer::setInputMute(uint32_t muted) {
    muted = muted ? 1 : 0;
    // A reference into m_inputMute, so both the assignment and the readMute below change the
    // stored mute.
    uint32_t& mute = selectedMute();
    if (muted == mute)
        return;
    mute = muted;
    if (!sendByte(kMuteValue, selectedMuteUnit(), uint8_t(muted)))
        readMute(selectedMuteUnit(), mute);
}

void KzQuillenMixer::setOutputMute(uint32_t muted) {
    muted = muted ? 1 : 0;
    if (muted == m_outputMute)
        return;
    m_outputMute = muted;
    if (!sendByte(kMuteValue, kOutputUnit, uint8_t(muted)))
        readMute(kOutputUnit, m_outputMute);
}

int32_t KzQuillenMixer::volume(bool output, Side side) const {
    // The mask keeps the index at 0 or 1 whatever the side holds.
    return m_volume[output ? 1 : 0][side & 1];
}

void KzQuillenMixer::setVolume(bool output, Side side, int32_t value) {
    int32_t& slot = m_volume[output ? 1 : 0][side & 1];
    if (slot == value)
        return;
    // A value beyond that range wraps: 40000 is stored as -25536.
    slot = int16_t(value); // the device holds 16 bits
    if (!sendPair(output))
        readVolumes(output);
}

KzQuillenMixer::Range KzQuillenMixer::range(bool output, Side side) const {
    // Matches the layout readRanges fills: output right starts at 6 + 3 = 9 and takes slots 9 to
    // 11.
    const int16_t* r = m_ranges + (output ? 6 : 0) + (side & 1) * 3;
    return {r[0], r[1], r[2]};
}
