/*
 * Answers audio-class control requests from a small state of one selector, four mutes and two
 * stereo volume pairs. handle first lets an injected failure take the request, then sends it to
 * setRequest or getRequest by direction. Both split out the unit number and try selector, mute and
 * volume in turn, matching control value and data length exactly; whatever matches none is
 * stalled. muteSlot, rangeOf and volumeBase map unit numbers to positions in the state, so they
 * must change together with the State arrays.
 */
#include "sim/hardware/quillen_hardware.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint16_t kMuteValue = 0x0100;
constexpr uint16_t kVolumePairValue = 0x02FF;

// The cast restores the sign: bytes 0x00, 0xE8 form 0xE800, which is -6144, the input minimum.
int16_t le16(std::span<const uint8_t> d, size_t at) {
    return int16_t(d[at] | d[at + 1] << 8);
}

void put16(std::span<uint8_t> d, size_t at, int16_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(uint16_t(v) >> 8);
}

const VolumeRange* rangeOf(uint8_t unit) {
    if (unit == QuillenHardware::kInputUnit)
        return &QuillenHardware::kInputRange;
    if (unit == QuillenHardware::kOutputUnit)
        return &QuillenHardware::kOutputRange;
    return nullptr;
}

// Gives 2 for every unit but the input one, so callers check rangeOf first to keep units without a
// volume out.
int volumeBase(uint8_t unit) {
    return unit == QuillenHardware::kInputUnit ? 0 : 2;
}

} // namespace

int QuillenHardware::muteSlot(uint8_t unit) const {
    switch (unit) {
    case kInputUnit:
        return 0;
    case kInput2MuteUnit:
        return 1;
    case kInput3MuteUnit:
        return 2;
    case kOutputUnit:
        return 3;
    default:
        return -1;
    }
}

bool QuillenHardware::muted(uint8_t unit) const {
    int slot = muteSlot(unit);
    return slot >= 0 && m_state.mutes[slot] != 0;
}

int16_t QuillenHardware::volume(uint8_t unit, int side) const {
    // Masking side with 1 keeps the index within the unit's pair; a unit without a volume reads as
    // 0.
    return rangeOf(unit) ? m_state.volumes[volumeBase(unit) + (side & 1)] : 0;
}

bool QuillenHardware::handle(const ControlSetup& setup, std::span<uint8_t> data) {
    // Comes before the request is examined, so even one that would stall anyway uses up an
    // injected failure.
    if (m_failures.consume())
        return false;
    if (setup.requestType == kRequestTypeClassInterfaceOut && setup.request == kSetCur)
        return setRequest(setup, data);
    if (setup.requestType == kRequestTypeClassInterfaceIn)
        return getRequest(setup, data);
    return false;
}

bool QuillenHardware::setRequest(const ControlSetup& setup, std::span<const uint8_t> data) {
    // The unit sits in the high byte, so index 0x0C00 addresses the selector, unit 12. The low
    // byte is not checked.
    uint8_t unit = uint8_t(setup.index >> 8);
    if (unit == kSelectorUnit && setup.value == 0 && data.size() == 1) {
        if (data[0] < 1 || data[0] > 3)
            return false;
        m_state.selector = data[0];
        return true;
    }
    int slot = muteSlot(unit);
    if (slot >= 0 && setup.value == kMuteValue && data.size() == 1) {
        if (data[0] > 1)
            return false;
        m_state.mutes[slot] = data[0];
        return true;
    }
    const VolumeRange* range = rangeOf(unit);
    if (range && setup.value == kVolumePairValue && data.size() == 4) {
        // Bytes 0 and 1 set the left side, 2 and 3 the right. On the input unit 4000 is stored as
        // 3072, but values are not rounded to the resolution: 100 stays 100 although the step is
        // 96.
        for (int side = 0; side < 2; ++side)
            m_state.volumes[volumeBase(unit) + side] =
                std::clamp(le16(data, 2 * side), range->minimum, range->maximum);
        return true;
    }
    return false;
}

bool QuillenHardware::getRequest(const ControlSetup& setup, std::span<uint8_t> data) const {
    uint8_t unit = uint8_t(setup.index >> 8);
    // Selector and mutes answer only for their current value; asking for a minimum, maximum or
    // resolution falls through to the volume check and stalls.
    if (setup.request == kGetCur && unit == kSelectorUnit && setup.value == 0 && data.size() == 1) {
        data[0] = m_state.selector;
        return true;
    }
    int slot = muteSlot(unit);
    if (setup.request == kGetCur && slot >= 0 && setup.value == kMuteValue && data.size() == 1) {
        data[0] = m_state.mutes[slot];
        return true;
    }
    const VolumeRange* range = rangeOf(unit);
    if (!range || setup.value != kVolumePairValue || data.size() != 4)
        return false;
    for (int side = 0; side < 2; ++side) {
        int16_t v = 0;
        // An unknown request stalls during the first pass, before any data has been written.
        switch (setup.request) {
        case kGetCur:
            v = m_state.volumes[volumeBase(unit) + side];
            break;
        case kGetMin:
            v = range->minimum;
            break;
        case kGetMax:
            v = range->maximum;
            break;
        case kGetRes:
            v = range->resolution;
            break;
        default:
            return false;
        }
        put16(data, 2 * side, v);
    }
    return true;
}

} // namespace sim
