#pragma once

// KzTarvoMixer: the on-board mixer of the Tarvo units. Its hardware listens on one audio-class
// unit (4 or 5) to SET_CUR requests that toggle a select level and two serial lines; sequences of
// them form command words, data bytes, register writes and updates of two bit registers, whose
// state the mixer shadows because the hardware cannot be read. The preset lives in the driver's
// settings key under "TarvoSettings".
//
// Threads: built and destroyed with the device (host or watcher thread); changed by the settings
// panel's thread. The device owns the mixer; the mixer borrows the device.

#include "asio/kzregistrykey.h"

#include <cstdint>

class KzAudioDevice;

struct TarvoPreset {
    uint8_t volume[4] = {127, 127, 127, 127};
    bool gangMode = true;
    uint32_t freq = 1;
    uint32_t autoFreq = 1;
    uint32_t analogMx[3] = {0, 0, 1};
    uint32_t digitalMx[3] = {0, 0, 1};
    uint32_t outmix = 0;
    bool professionalMode = false;
    uint32_t clockSrc = 0;
    uint32_t inputSrcA = 0;
    uint32_t inputSrcD = 0;

    // Values out of range take their defaults.
    void validate();
};

class KzTarvoMixer {
public:
    enum Control : int32_t {
        Volume = 0,
        Freq = 1,
        AutoFreq = 2,
        AnalogMix = 3,
        DigitalMix = 4,
        Outmix = 5,
        ProfessionalMode = 6,
        ClockSrc = 7,
        InputSrcA = 8,
        InputSrcD = 9,
    };
    static constexpr int kAttempts = 300;

    // Loads the preset and sends all of it.
    KzTarvoMixer(KzAudioDevice& device, const KzRegistryKey& settings);
    // Saves the preset and lets go of the hardware.
    ~KzTarvoMixer();
    KzTarvoMixer(const KzTarvoMixer&) = delete;
    KzTarvoMixer& operator=(const KzTarvoMixer&) = delete;

    TarvoPreset& preset() { return m_preset; }
    // Sends one control of the preset; `sub` picks the channel or mix for the controls that have several.
    void applyControl(int32_t control, int32_t sub = 0);
    void loadPreset();
    void savePreset();

    uint8_t unit() const { return m_unit; }
    uint32_t shadowRegister(int r) const { return m_shadow[r & 1]; }

private:
    bool send(uint16_t value, uint16_t length, uint8_t* data);
    void lineWord(int line, uint16_t word);
    void select(uint8_t level);
    void commandWord(uint8_t command);
    void dataByte(uint8_t byte);
    void simpleCommand(uint8_t command);
    void registerWrite(uint8_t reg, uint8_t value);
    void bitUpdate(int r, uint8_t mask, uint8_t bits);
    void applyAll();

    KzAudioDevice& m_device;
    KzRegistryKey m_settings;
    uint8_t m_unit;
    uint32_t m_shadow[2] = {0, 0};
    TarvoPreset m_preset;
};
