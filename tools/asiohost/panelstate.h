#pragma once

// What the settings panel left on the hardware, for `asiohost panel --json`: a device's hardware
// block as values (sections, units, the clock source, monitoring), and the family mixers' presets
// as the driver stored them.
//
// Threads: the main thread.

#include "platform/kernel/handle.h"
#include "tools/asiohost/jsonoutput.h"

#include <string>

namespace asiohost {

// The block read through the device's stream file, or null when the device has none.
Json hardwareBlockJson(const std::string& interfacePath);
// "TarvoSettings" and "QuillenSettings" under the driver's settings key: each value by name, or
// null for a block that is not stored.
Json mixerPresetsJson(const char* settingsKey);

} // namespace asiohost
