// The Quillen state in the registry: ten DWORDs in a fixed order.

#include "asio/kzquillenmixer.h"

namespace {

const char* const kNames[] = {"InputSelector", "VolInL",  "VolInR",  "MuteIn_1", "MuteIn_2",
                              "MuteIn_3",      "VolOutL", "VolOutR", "MuteOut",  "GangMode"};

// A volume is the device's signed 16-bit value; the registry keeps its 16 bits, and a value written
// with its sign extended to 32 bits reads the same.
int32_t deviceVolume(uint32_t stored) {
    return int16_t(stored);
}
uint32_t storedVolume(int32_t volume) {
    return uint16_t(volume);
}
uint32_t flag(uint32_t stored) {
    return stored ? 1 : 0;
}

} // namespace

bool KzQuillenMixer::loadPreset() {
    auto key = m_settings.subKey("QuillenSettings");
    for (int i = 0; i < 10; ++i) {
        uint32_t v = 0;
        // The first gap ends the block: the device knows the rest better than a partial preset.
        if (!key->readDword(kNames[i], &v))
            return false;
        switch (i) {
        case 0:
            m_selector = v >= 1 && v <= 3 ? int32_t(v) : 1;
            break;
        case 1:
        case 2:
            m_volume[0][i - 1] = deviceVolume(v);
            break;
        case 3:
        case 4:
        case 5:
            m_inputMute[i - 3] = flag(v);
            break;
        case 6:
        case 7:
            m_volume[1][i - 6] = deviceVolume(v);
            break;
        case 8:
            m_outputMute = flag(v);
            break;
        default:
            m_gangMode = flag(v);
            break;
        }
    }
    return true;
}

void KzQuillenMixer::savePreset() {
    auto key = m_settings.subKey("QuillenSettings");
    const uint32_t values[] = {
        uint32_t(m_selector),
        storedVolume(m_volume[0][0]),
        storedVolume(m_volume[0][1]),
        m_inputMute[0],
        m_inputMute[1],
        m_inputMute[2],
        storedVolume(m_volume[1][0]),
        storedVolume(m_volume[1][1]),
        m_outputMute,
        m_gangMode,
    };
    for (int i = 0; i < 10; ++i)
        key->writeDword(kNames[i], values[i]);
}
