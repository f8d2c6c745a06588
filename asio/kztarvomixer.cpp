/*
 * Turns the mixer's preset into control requests and sends them. applyControl maps a preset field
 * to a simple command, a register write or a bit update; these are built from command words and
 * data bytes, which in turn are line words sent one request at a time through send. Each sequence
 * starts with select(1) and ends with select(0), so sequences must not interleave. Bit updates
 * share m_shadow, which applyAll resets before it sends the whole preset.
 */
#include "asio/kztarvomixer.h"

#include "asio/kzaudiodevice.h"

using namespace kzaudio;

namespace {

constexpr uint8_t kSetCur = 1;
constexpr uint16_t kSelectValue = 0x0100;
constexpr uint16_t kLineValue = 0x0200;
// Sent on a line when only the other line's word carries the item.
constexpr uint16_t kIdleWord = 0xFFF;

// Replaces rather than clamps: with limit 2 and fallback 1, a value of 7 becomes 1, not 2.
uint32_t atMost(uint32_t value, uint32_t limit, uint32_t fallback) {
    return value > limit ? fallback : value;
}

} // namespace

void TarvoPreset::validate() {
    // The first two volumes may go up to 175, the other two up to 127; a 200 becomes 127 in either
    // pair.
    for (int i = 0; i < 4; ++i)
        volume[i] = uint8_t(atMost(volume[i], i < 2 ? 175 : 127, 127));
    freq = atMost(freq, 2, 1);
    autoFreq = atMost(autoFreq, 1, 1);
    for (int i = 0; i < 3; ++i) {
        analogMx[i] = atMost(analogMx[i], 1, 1);
        digitalMx[i] = atMost(digitalMx[i], 1, 1);
    }
    outmix = atMost(outmix, 1, 1);
    clockSrc = atMost(clockSrc, 1, 1);
    inputSrcA = atMost(inputSrcA, 1, 1);
    inputSrcD = atMost(inputSrcD, 1, 1);
}

KzTarvoMixer::KzTarvoMixer(KzAudioDevice& device, const KzRegistryKey& settings)
    : m_device(device), m_settings(settings),
      m_unit(device.isKind(int32_t(KzDeviceKind::TarvoUnit4)) ? 4 : 5) {
    loadPreset();
    applyAll();
}

KzTarvoMixer::~KzTarvoMixer() {
    savePreset();
    // Clears the bit that applyAll set first; the other bits of register 1 are sent again from the
    // shadow.
    bitUpdate(1, 0x02, 0);
}

// Stops at the first success and gives up after kAttempts failures. The unit goes in the high byte
// of the index, so unit 4 gives 0x0400.
bool KzTarvoMixer::send(uint16_t value, uint16_t length, uint8_t* data) {
    // The hardware drops requests now and then; each one is worth many tries.
    for (int attempt = 0; attempt < kAttempts; ++attempt)
        if (m_device.controlRequest(0x00, kRequestTypeClass, kRequestRecipientInterface, kSetCur, value,
                                    uint16_t(m_unit << 8), length, data))
            return true;
    return false;
}

// Sends the word low byte first: 0xFFF travels as FF 0F.
void KzTarvoMixer::lineWord(int line, uint16_t word) {
    uint8_t data[2] = {uint8_t(word), uint8_t(word >> 8)};
    send(uint16_t(kLineValue + line), 2, data);
}

void KzTarvoMixer::select(uint8_t level) {
    send(kSelectValue, 1, &level);
}

void KzTarvoMixer::commandWord(uint8_t command) {
    lineWord(1, 0x70);
    lineWord(2, kIdleWord);
    lineWord(1, uint16_t(command * 16));
    lineWord(2, kIdleWord);
}

void KzTarvoMixer::dataByte(uint8_t byte) {
    lineWord(1, 0xF0);
    lineWord(2, kIdleWord);
    lineWord(1, kIdleWord);
    lineWord(2, uint16_t(byte * 16));
}

void KzTarvoMixer::simpleCommand(uint8_t command) {
    select(1);
    commandWord(command);
    select(0);
}

void KzTarvoMixer::registerWrite(uint8_t reg, uint8_t value) {
    select(1);
    commandWord(2);
    dataByte(reg);
    dataByte(value);
    commandWord(0);
    select(0);
}

// The hardware takes a whole byte, so bits outside the mask come from the shadow: with 0x44 held,
// mask and bits 0x88 send 0xCC. The bits must lie within the mask, because they are ORed in
// unmasked.
void KzTarvoMixer::bitUpdate(int r, uint8_t mask, uint8_t bits) {
    r &= 1;
    select(1);
    commandWord(3);
    dataByte(uint8_t(r + 224));
    m_shadow[r] = (m_shadow[r] & ~uint32_t(mask)) | bits;
    dataByte(uint8_t(m_shadow[r]));
    commandWord(0);
    select(0);
}

void KzTarvoMixer::applyControl(int32_t control, int32_t sub) {
    const TarvoPreset& p = m_preset;
    switch (control) {
    case Volume:
        if (sub >= 0 && sub < 4)
            registerWrite(uint8_t(0xA4 + sub), p.volume[sub]);
        return;
    case Freq:
        // preset() hands out a writable preset, so the range is checked again; 0 to 2 give
        // commands 8 to 10.
        if (p.freq <= 2)
            simpleCommand(uint8_t(8 + p.freq));
        return;
    case AutoFreq:
        simpleCommand(p.autoFreq ? 14 : 13);
        return;
    case AnalogMix:
        if (sub >= 0 && sub < 3) {
            uint8_t mask = uint8_t(0x10 << sub);
            bitUpdate(0, mask, p.analogMx[sub] == 1 ? mask : 0);
        }
        return;
    case DigitalMix:
        if (sub >= 0 && sub < 3) {
            uint8_t mask = uint8_t(0x01 << sub);
            bitUpdate(0, mask, p.digitalMx[sub] == 1 ? mask : 0);
        }
        return;
    case Outmix:
        // These are the two bits of register 0 that the analog (0x70) and digital (0x07) masks
        // leave free.
        bitUpdate(0, 0x88, p.outmix == 1 ? 0x88 : 0);
        return;
    case ProfessionalMode:
        simpleCommand(p.professionalMode ? 12 : 11);
        return;
    case ClockSrc:
        bitUpdate(1, 0xA0, p.clockSrc == 1 ? 0xA0 : 0);
        return;
    case InputSrcA:
        // Exactly one bit of the pair is set, and the mask clears the other.
        bitUpdate(1, 0x11, p.inputSrcA != 0 ? 0x10 : 0x01);
        return;
    case InputSrcD:
        bitUpdate(1, 0x0C, p.inputSrcD == 1 ? 0x08 : 0x04);
        return;
    default:
        return;
    }
}

void KzTarvoMixer::applyAll() {
    // With the shadow at zero, the first update writes register 1 as exactly 0x02. A default
    // preset ends with 0x44 in register 0 and 0x07 in register 1.
    m_shadow[0] = m_shadow[1] = 0;
    bitUpdate(1, 0x02, 0x02);
    applyControl(AutoFreq);
    applyControl(Freq);
    for (int i = 0; i < 4; ++i)
        applyControl(Volume, i);
    for (int i = 0; i < 3; ++i)
        applyControl(AnalogMix, i);
    for (int i = 0; i < 3; ++i)
        applyControl(DigitalMix, i);
    applyControl(Outmix);
    applyControl(ProfessionalMode);
    applyControl(ClockSrc);
    applyControl(InputSrcA);
    applyControl(InputSrcD);
}
