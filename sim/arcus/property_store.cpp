/*
 * Answers property requests by code, each either a read or a write according to request.set.
 * handle serves the values kept in m_values through access, and passes other codes to
 * mixerProperty, which works on the shared ArcusMixer. A false result means that nothing was
 * stored.
 */
#include "sim/arcus/property_store.h"

namespace sim {

using namespace kzaudio;

namespace {

constexpr uint32_t kMaxAttenuation = 63;
constexpr uint32_t kMaxRouting = 3;

} // namespace

// The limit applies to writes only; a read returns the field as it is. After a refused write both
// field and request.value are unchanged.
bool PropertyStore::access(uint32_t& field, CplPropertyRequest& request, uint32_t maximum) {
    if (!request.set) {
        request.value = field;
        return true;
    }
    if (request.value > maximum)
        return false;
    field = request.value;
    return true;
}

// Reads back from the mixer even after a write, so the caller sees the state that resulted: direct
// monitoring written as 7 is passed on as on.
bool PropertyStore::mixerProperty(uint32_t code, CplPropertyRequest& request) {
    if (request.index != 0)
        return false;
    switch (code) {
    case IOCTL_CPL_DIRECT_MONITOR:
        if (request.set)
            m_mixer.setMonitoring(request.value != 0);
        request.value = m_mixer.monitoringOn() ? 1 : 0;
        return true;
    case IOCTL_CPL_SYNC_SOURCE:
        // 0 = Auto (follow the external clock), anything else = internal.
        if (request.set)
            m_mixer.setInternalClock(request.value != 0);
        request.value = m_mixer.internalClock() ? 1 : 0;
        return true;
    case IOCTL_CPL_INPUT_SELECT:
        if (request.set && request.value >= uint32_t(ArcusMixer::kInputCount))
            return false;
        if (request.set)
            m_mixer.selectInput(int(request.value));
        request.value = uint32_t(m_mixer.selectedInput());
        return true;
    default:
        return false;
    }
}

bool PropertyStore::handle(uint32_t code, CplPropertyRequest& request) {
    const uint32_t index = request.index;
    switch (code) {
    case IOCTL_CPL_MONITOR_ROUTING:
        if (index > 1 || !access(m_values.monitorRouting[index], request, kMaxRouting))
            return false;
        // The copy goes one way: writing slot 0 leaves slot 1 as it was.
        if (request.set && index == 1)
            m_values.monitorRouting[0] = request.value;
        return true;
    case IOCTL_CPL_INPUT_LEVEL:
        return index == 0 && access(m_values.inputLevel, request, kMaxAttenuation);
    case IOCTL_CPL_OUTPUT_VOLUME:
        return index < m_values.outputVolume.size() &&
               access(m_values.outputVolume[index], request, kMaxAttenuation);
    case IOCTL_CPL_OUTPUT_MUTE:
        return index < m_values.outputMute.size() && access(m_values.outputMute[index], request, 1);
    case IOCTL_CPL_PANEL_PRESENT:
        return index == 0 && access(m_values.panelPresent, request, 1);
    case IOCTL_CPL_SETTINGS_SYNC:
        // The limit is the largest uint32_t, so any value is accepted.
        return index == 0 && access(m_values.settingsSync, request, UINT32_MAX);
    default:
        return mixerProperty(code, request);
    }
}

} // namespace sim
