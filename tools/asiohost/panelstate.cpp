/*
 * Turns mixer state into JSON from two places. For a device, it reads the hardware block through a
 * control request on the stream file and converts it from the top down: block, then sections, then
 * units with their channel values. For the stored presets, it opens the settings key and reads
 * each named value from a subkey per family. Whatever cannot be read becomes null instead of an
 * error, and each call closes the handles and keys it opened.
 */
#include "tools/asiohost/panelstate.h"

#include "platform/devices/deviceio.h"
#include "platform/kzaudio/blockcounts.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/registry/registry.h"

#include <bit>

namespace asiohost {

namespace {

using namespace kzaudio;

constexpr const char* kTarvoValues[] = {
    "GangMode",  "Freq",      "AutoFreq",  "Outmix",     "ProfessionalMode", "ClockSrc",
    "InputSrcA", "InputSrcD", "Volume0",   "Volume1",    "Volume2",          "Volume3",
    "AnalogMx0", "AnalogMx1", "AnalogMx2", "DigitalMx0", "DigitalMx1",       "DigitalMx2"};
constexpr const char* kQuillenValues[] = {"InputSelector", "VolInL",  "VolInR",  "MuteIn_1", "MuteIn_2",
                                          "MuteIn_3",      "VolOutL", "VolOutR", "MuteOut",  "GangMode"};

// The index of a mask's one bit, -1 for none or several.
int maskIndex(uint8_t mask) {
    // The count is tested first because countr_zero alone would mislead: 0b0100 gives 2, but
    // 0b0110 would pass as 1 and an empty mask as 8.
    return std::popcount(mask) == 1 ? std::countr_zero(mask) : -1;
}

// The list holds just the channels the unit uses, so its length tells how many there are. The
// stored flag says that ganging is off, hence the inverted test for "ganged".
Json unitJson(const MixerUnit& unit) {
    Json values = Json::array();
    for (int c = 0; c < channelsOf(unit); ++c)
        values.push_back(unit.channel[c].value);
    return {{"name", std::string(nameOf(unit.name))},
            {"mute", unit.muteState},
            {"ganged", unit.gangOff == 0},
            {"values", values}};
}

Json sectionJson(const MixerSection& section) {
    Json units = Json::array();
    for (int u = 0; u < unitsOf(section); ++u)
        units.push_back(unitJson(section.units[u]));
    Json out = {{"units", units}};
    // Other layouts get no "selected" key at all, while a selector whose mask does not name
    // exactly one unit gets -1.
    if (section.layout == kMixerLayoutSelector)
        out["selected"] = maskIndex(section.selectedUnitMask);
    return out;
}

Json blockJson(const HardwareBlock& block) {
    Json sources = Json::array();
    for (int i = 0; i < syncSourcesOf(block); ++i)
        sources.push_back(std::string(nameOf(block.syncSourceNames[i])));
    return {{"output", sectionJson(block.output)},
            {"input", sectionJson(block.input)},
            {"monitor", sectionJson(block.monitor)},
            {"syncSources", sources},
            {"clockSource", maskIndex(block.clockSourceMask)},
            {"inputMonitoring",
             {{"present", block.inputMonitoringPresent != 0},
              {"asioControlled", block.inputMonitoringAsioControlled != 0},
              {"on", block.inputMonitoringOn != 0}}}};
}

template <std::size_t N>
Json presetJson(platform::registry::Key settings, const char* name, const char* const (&values)[N]) {
    using namespace platform::registry;
    Key key = nullptr;
    // A missing subkey makes the whole preset null; a missing value further down makes just that
    // entry null.
    if (openKey(settings, name, &key) != kSuccess)
        return nullptr;
    Json preset = Json::object();
    for (const char* value : values) {
        // Set up afresh for each value, since the query writes through these pointers and one
        // value's results must not reach the next.
        uint32_t data = 0;
        ValueType type{};
        uint32_t size = sizeof data;
        bool read = queryValue(key, value, &type, &data, &size) == kSuccess && type == ValueType::Dword;
        preset[value] = read ? Json(data) : Json(nullptr);
    }
    closeKey(key);
    return preset;
}

} // namespace

Json hardwareBlockJson(const std::string& interfacePath) {
    platform::Handle file = platform::createFile(interfacePath + "\\IO", platform::GENERIC_READ,
                                                 platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
                                                 platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL);
    if (file == platform::INVALID_HANDLE_VALUE)
        return nullptr;
    HardwareBlock block{};
    uint32_t returned = 0;
    // A shorter answer is refused too: the rest of the zeroed block would otherwise read as real
    // settings.
    bool read = platform::deviceIoControl(file, IOCTL_KZ_GET_HARDWARE_BLOCK, nullptr, 0, &block, sizeof block,
                                          &returned, nullptr) &&
                returned == sizeof block;
    platform::closeHandle(file);
    return read ? blockJson(block) : Json(nullptr);
}

Json mixerPresetsJson(const char* settingsKey) {
    using namespace platform::registry;
    Key settings = nullptr;
    // Both names stay in the result, so a reader finds the same two keys whether or not the
    // settings exist.
    if (openKey(HKEY_LOCAL_MACHINE, settingsKey, &settings) != kSuccess)
        return {{"TarvoSettings", nullptr}, {"QuillenSettings", nullptr}};
    Json presets = {{"TarvoSettings", presetJson(settings, "TarvoSettings", kTarvoValues)},
                    {"QuillenSettings", presetJson(settings, "QuillenSettings", kQuillenValues)}};
    // The parent key has to stay open until both presets are read, because their subkeys are
    // opened through it.
    closeKey(settings);
    return presets;
}

} // namespace asiohost
