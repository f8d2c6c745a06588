#pragma once

// The values the control panel's property requests reach on the interface (CplPropertyRequest).
// Input select, direct monitoring and the sync source are the hardware mixer's own state; the
// rest is kept here. Monitor routing has two slots: slot 1 is what the routing buttons ask for,
// and the device follows it at once, so a write of slot 1 also sets slot 0, which is what the
// monitor page shows. Used by the kernel driver stand-in under its device lock.

#include "platform/kzaudio/kzaudio.h"
#include "sim/arcus/arcus_mixer.h"

#include <array>
#include <cstdint>

namespace sim {

struct PropertyValues {
    std::array<uint32_t, 2> monitorRouting{}; // 0 off, 1..3 output pair
    uint32_t inputLevel = 0;                  // attenuation in dB, 0..63
    std::array<uint32_t, 6> outputVolume{};   // attenuation in dB, 0..63
    std::array<uint32_t, 6> outputMute{};
    uint32_t panelPresent = 0;
    uint32_t settingsSync = 0;
    bool operator==(const PropertyValues&) const = default;
};

class PropertyStore {
public:
    explicit PropertyStore(ArcusMixer& mixer) : m_mixer(mixer) {}

    // Reads or writes one property; false for an unknown code, index or value out of range.
    bool handle(uint32_t code, kzaudio::CplPropertyRequest& request);

    const PropertyValues& values() const { return m_values; }
    void restore(const PropertyValues& values) { m_values = values; }

private:
    bool access(uint32_t& field, kzaudio::CplPropertyRequest& request, uint32_t maximum);
    bool mixerProperty(uint32_t code, kzaudio::CplPropertyRequest& request);

    ArcusMixer& m_mixer;
    PropertyValues m_values;
};

} // namespace sim
