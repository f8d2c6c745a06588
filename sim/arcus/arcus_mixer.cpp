/*
 * Keeps the mixer state of the simulated interface and limits what a written block may change in
 * it. apply() goes down from block to section to unit and copies only the changeable fields, with
 * counts, ranges and layout taken from the stored block, not the written one. restore() compares
 * shapes to choose between a full copy and apply().
 */
#include "sim/arcus/arcus_mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sim {

using namespace kzaudio;

namespace {

// Exactly one bit, at a position below count: with count 2, 0x02 passes, while 0x00, 0x03 and 0x04
// do not.
bool validMask(uint8_t mask, int count) {
    return std::popcount(mask) == 1 && std::countr_zero(mask) < count;
}

// A range written the wrong way round still bounds the value; a zero range pins it.
int16_t within(int16_t value, const MixerChannel& range) {
    return std::clamp(value, std::min(range.minimum, range.maximum), std::max(range.minimum, range.maximum));
}

void applyUnit(MixerUnit& unit, const MixerUnit& written) {
    int channels = channelsOf(unit);
    if (channels == 0)
        return;
    if (unit.muteAvailable)
        unit.muteState = written.muteState ? 1 : 0;
    unit.gangOff = written.gangOff;
    if (!unit.volumeAvailable)
        return;
    // The range is the stored channel's: with -63 to 0, a written -70 becomes -63.
    for (int c = 0; c < channels; ++c)
        unit.channel[c].value = within(written.channel[c].value, unit.channel[c]);
}

void applySection(MixerSection& section, const MixerSection& written) {
    int units = unitsOf(section);
    for (int u = 0; u < units; ++u)
        applyUnit(section.units[u], written.units[u]);
    if (section.layout == kMixerLayoutSelector && validMask(written.selectedUnitMask, units))
        section.selectedUnitMask = written.selectedUnitMask;
}

// The block without what writers and the device change.
HardwareBlock shapeOf(const HardwareBlock& block) {
    HardwareBlock shape = block;
    // Goes through the whole unit arrays, beyond the counts too, so leftover values in unused
    // units cannot make shapes differ.
    for (MixerSection* s : {&shape.output, &shape.input, &shape.monitor}) {
        s->selectedUnitMask = 0;
        for (MixerUnit& u : s->units) {
            u.muteState = 0;
            u.gangOff = 0;
            for (MixerChannel& c : u.channel)
                c.value = 0;
        }
    }
    shape.clockSourceMask = 0;
    shape.inputMonitoringAsioControlled = 0;
    shape.inputMonitoringOn = 0;
    shape.restartRequired = 0;
    return shape;
}

bool sameShape(const HardwareBlock& a, const HardwareBlock& b) {
    HardwareBlock x = shapeOf(a), y = shapeOf(b);
    // The comparison is by bytes, so a changeable field that shapeOf() did not clear would send
    // restore() to apply() whenever its value differed.
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

ArcusMixer::ArcusMixer(const BlockLayout& layout) : m_block(layout.block), m_restart(layout.restart) {
    m_block.restartRequired = 0;
}

bool ArcusMixer::apply(const HardwareBlock& written) {
    applySection(m_block.output, written.output);
    applySection(m_block.input, written.input);
    applySection(m_block.monitor, written.monitor);
    bool clockChanged = false;
    if (validMask(written.clockSourceMask, syncSourcesOf(m_block))) {
        // Compared before it is overwritten; a write naming the current source is no change, so
        // OnClockChange answers false.
        clockChanged = written.clockSourceMask != m_block.clockSourceMask;
        m_block.clockSourceMask = written.clockSourceMask;
    }
    if (m_block.inputMonitoringPresent) {
        m_block.inputMonitoringAsioControlled = written.inputMonitoringAsioControlled ? 1 : 0;
        m_block.inputMonitoringOn = written.inputMonitoringOn ? 1 : 0;
    }
    switch (m_restart) {
    case RestartRule::Always:
        return true;
    case RestartRule::Never:
        return false;
    case RestartRule::OnClockChange:
        return clockChanged;
    }
    return false;
}

void ArcusMixer::restore(const HardwareBlock& saved) {
    if (!sameShape(m_block, saved)) {
        apply(saved);
        return;
    }
    m_block = saved;
    m_block.restartRequired = 0;
}

// Gives the position of the lowest set bit, so 0x04 gives 2. The result 0 also stands for no units
// or no selection.
int ArcusMixer::selectedInput() const {
    if (unitsOf(m_block.input) == 0 || m_block.input.selectedUnitMask == 0)
        return 0;
    return std::countr_zero(m_block.input.selectedUnitMask);
}

void ArcusMixer::selectInput(int index) {
    // An index outside the units leaves the selection as it was; index 2 of 6 sets the mask to
    // 0x04.
    if (index >= 0 && index < unitsOf(m_block.input))
        m_block.input.selectedUnitMask = uint8_t(1u << index);
}

void ArcusMixer::setInternalClock(bool internal) {
    m_block.clockSourceMask = internal ? kInternalClock : kExternalClock;
}

} // namespace sim
