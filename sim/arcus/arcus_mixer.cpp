#include "sim/arcus/arcus_mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sim {

using namespace kzaudio;

namespace {

constexpr int16_t kMinDb = -63;
constexpr int16_t kMaxDb = 0;
const char* const kInputNames[ArcusMixer::kInputCount] = {
    "Line 1 (Front)", "Line 2 (Rear)", "Phono", "Microphone", "SPDIF (RCA)", "SPDIF (TOSLINK)"};
const char* const kOutputNames[3] = {"Out 1/2", "Out 3/4", "Out 5/6"};

void name(char (&field)[64], const char* text) {
    std::strncpy(field, text, sizeof field - 1);
}

void stereoUnit(MixerUnit& unit, const char* text) {
    name(unit.name, text);
    unit.channels = 2;
    unit.muteAvailable = 1;
    unit.volumeAvailable = 1;
    for (int c = 0; c < 2; ++c)
        unit.channel[c] = MixerChannel{kMinDb, kMaxDb, kMaxDb};
}

int outputPairs(int mode) {
    switch (mode) {
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return 3;
    default:
        return 0;
    }
}

bool hasInputs(int mode) {
    return mode == 1 || (mode >= 3 && mode <= 5);
}
bool isDuplex(int mode) {
    return mode >= 3 && mode <= 5;
}

bool validMask(uint8_t mask, int count) {
    return std::popcount(mask) == 1 && std::countr_zero(mask) < count;
}

void applyUnit(MixerUnit& unit, const MixerUnit& written) {
    if (unit.channels == 0)
        return;
    if (unit.muteAvailable)
        unit.muteState = written.muteState ? 1 : 0;
    unit.gangOff = written.gangOff;
    if (!unit.volumeAvailable)
        return;
    for (int c = 0; c < unit.channels; ++c) {
        const auto& ch = unit.channel[c];
        unit.channel[c].value = std::clamp(written.channel[c].value, ch.minimum, ch.maximum);
    }
}

void applySection(MixerSection& section, const MixerSection& written) {
    for (int u = 0; u < section.unitCount; ++u)
        applyUnit(section.units[u], written.units[u]);
    if (section.layout == kMixerLayoutSelector && validMask(written.selectedUnitMask, section.unitCount))
        section.selectedUnitMask = written.selectedUnitMask;
}

} // namespace

ArcusMixer::ArcusMixer(int mode) {
    auto& out = m_block.output;
    out.layout = kMixerLayoutSideBySide;
    out.unitCount = outputPairs(mode);
    for (int u = 0; u < out.unitCount; ++u)
        stereoUnit(out.units[u], kOutputNames[u]);
    if (hasInputs(mode)) {
        auto& in = m_block.input;
        in.layout = kMixerLayoutSelector;
        in.unitCount = kInputCount;
        in.selectedUnitMask = 1;
        for (int u = 0; u < kInputCount; ++u)
            stereoUnit(in.units[u], kInputNames[u]);
    }
    if (isDuplex(mode)) {
        m_block.monitor.unitCount = 1;
        m_block.monitor.layout = kMixerLayoutSideBySide;
        stereoUnit(m_block.monitor.units[0], "Monitor");
        m_block.inputMonitoringPresent = 1;
    }
    m_block.syncSourceCount = 2;
    m_block.clockSourceMask = kInternalClock;
    name(m_block.syncSourceNames[0], "Internal");
    name(m_block.syncSourceNames[1], "External");
}

void ArcusMixer::apply(const HardwareBlock& written) {
    applySection(m_block.output, written.output);
    applySection(m_block.input, written.input);
    applySection(m_block.monitor, written.monitor);
    bool clockChanged = false;
    if (validMask(written.clockSourceMask, m_block.syncSourceCount)) {
        clockChanged = written.clockSourceMask != m_block.clockSourceMask;
        m_block.clockSourceMask = written.clockSourceMask;
    }
    if (m_block.inputMonitoringPresent) {
        m_block.inputMonitoringAsioControlled = written.inputMonitoringAsioControlled ? 1 : 0;
        m_block.inputMonitoringOn = written.inputMonitoringOn ? 1 : 0;
    }
    m_block.restartRequired = clockChanged ? 1 : 0;
}

void ArcusMixer::restore(const HardwareBlock& saved) {
    apply(saved);
    m_block.restartRequired = 0;
}

int ArcusMixer::selectedInput() const {
    if (m_block.input.unitCount == 0)
        return 0;
    return std::countr_zero(m_block.input.selectedUnitMask);
}

void ArcusMixer::selectInput(int index) {
    if (index >= 0 && index < m_block.input.unitCount)
        m_block.input.selectedUnitMask = uint8_t(1u << index);
}

void ArcusMixer::setInternalClock(bool internal) {
    m_block.clockSourceMask = internal ? kInternalClock : kExternalClock;
}

} // namespace sim
