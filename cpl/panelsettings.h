#pragma once

// What the control panel keeps in its settings store, with the defaults a fresh user account gets:
// the stereo link of each output pair and the colours and render mode of its skinnable look.
//
// Threads: the control panel's main thread.

#include "cpl/settingsstore.h"

#include <array>
#include <cstdint>
#include <optional>

namespace cpl {

constexpr int kOutputPairs = 3;

// "Stereogang Out N"; linked (true) when missing.
bool readStereoLink(const SettingsStore& store, int pair);
void writeStereoLink(const SettingsStore& store, int pair, bool linked);

// The five stored colours, as colour numbers 0, 8, 4, 11 and 10 of the skinnable control set.
struct PanelColors {
    std::uint32_t background = 0x524A3F; // ColBgrd, colour 0
    std::uint32_t text = 0x86C4FB;       // ColText, colour 8
    std::uint32_t luminance = 0x7E7261;  // ColLum, colour 4
    std::uint32_t levelHigh = 0x0000FF;  // ColSelLow, colour 11
    std::uint32_t levelLow = 0x00FF00;   // ColSelHi, colour 10
    // With bit 3 (automatic shades) always set; none when nothing was stored.
    std::optional<std::uint32_t> renderMode;
};

PanelColors readPanelColors(const SettingsStore& store);
// Writes all six values; the render mode (or 0 when none) is stored with bit 3 set.
void writePanelColors(const SettingsStore& store, const PanelColors& colors);

} // namespace cpl
