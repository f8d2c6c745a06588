#pragma once

// KzQuillenMixer: the audio-class mixer of the Quillen family: an input selector (inputs 1 to 3),
// a mute per input, an input volume pair and an output volume pair with mute. The state lives in
// the driver's settings key under "QuillenSettings"; a complete stored state is sent to the device,
// an incomplete one is replaced by what the device holds. A set that the device refuses reads the
// value back, so the state shows what the device really has.
//
// Threads: built and destroyed with the device (host or watcher thread); changed by the settings
// panel's thread. The device owns the mixer; the mixer borrows the device.

#include "asio/kzregistrykey.h"

#include <cstdint>

class KzAudioDevice;

class KzQuillenMixer {
public:
    enum Side : int32_t { Left = 0, Right = 1 };
    struct Range {
        int16_t minimum;
        int16_t maximum;
        int16_t resolution;
    };

    KzQuillenMixer(KzAudioDevice& device, const KzRegistryKey& settings);
    // Saves the state.
    ~KzQuillenMixer();
    KzQuillenMixer(const KzQuillenMixer&) = delete;
    KzQuillenMixer& operator=(const KzQuillenMixer&) = delete;

    int32_t inputSelector() const { return m_selector; }
    void setInputSelector(int32_t selector);
    // The mute of the selected input.
    uint32_t inputMute() const;
    void setInputMute(uint32_t muted);
    uint32_t outputMute() const { return m_outputMute; }
    void setOutputMute(uint32_t muted);
    // Kept in the preset only; the device does not know it.
    uint32_t gangMode() const { return m_gangMode; }
    void setGangMode(uint32_t gang) { m_gangMode = gang ? 1 : 0; }
    int32_t volume(bool output, Side side) const;
    void setVolume(bool output, Side side, int32_t value);
    Range range(bool output, Side side) const;

    void savePreset();
    void refreshFromDevice();

private:
    bool loadPreset();
    void sendAll();
    void readRanges();
    uint8_t selectedMuteUnit() const;
    uint32_t& selectedMute();
    bool sendByte(uint16_t value, uint8_t unit, uint8_t byte);
    bool readByte(uint16_t value, uint8_t unit, uint8_t* byte);
    bool sendPair(bool output);
    bool readPair(uint8_t request, uint8_t unit, int16_t pair[2]);
    void readSelector();
    void readMute(uint8_t unit, uint32_t& mute);
    void readVolumes(bool output);

    KzAudioDevice& m_device;
    KzRegistryKey m_settings;
    int32_t m_selector = 1;
    int32_t m_volume[2][2] = {}; // [input, output][left, right], 16-bit device values
    int16_t m_ranges[12] = {};   // input left, input right, output left, output right: min, max, res
    uint32_t m_inputMute[3] = {};
    uint32_t m_outputMute = 0;
    uint32_t m_gangMode = 1;
};
