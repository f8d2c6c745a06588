/*
 * Maps control-panel settings to named 32-bit values in a SettingsStore and back. Reads replace a
 * missing or unreadable value with a default, so callers get a usable result even from an empty
 * store. Writes ignore the store's result.
 */
#include "cpl/panelsettings.h"

#include <string>

namespace cpl {

namespace {

// Or-ed into the render mode on both reading and writing, so a stored 1 reads as 9 and an absent
// mode is written as 8.
constexpr std::uint32_t kAutomaticShades = 8;

std::string linkName(int pair) {
    return "Stereogang Out " + std::to_string(pair);
}

} // namespace

bool readStereoLink(const SettingsStore& store, int pair) {
    return store.Read(linkName(pair)).value_or(1) != 0;
}

void writeStereoLink(const SettingsStore& store, int pair, bool linked) {
    store.Write(linkName(pair), linked ? 1 : 0);
}

PanelColors readPanelColors(const SettingsStore& store) {
    PanelColors colors;
    colors.background = store.Read("ColBgrd").value_or(colors.background);
    colors.text = store.Read("ColText").value_or(colors.text);
    colors.luminance = store.Read("ColLum").value_or(colors.luminance);
    // ColSelLow pairs with levelHigh and ColSelHi with levelLow here and in writePanelColors;
    // changing one side alone would swap the colours on the next read.
    colors.levelHigh = store.Read("ColSelLow").value_or(colors.levelHigh);
    colors.levelLow = store.Read("ColSelHi").value_or(colors.levelLow);
    if (auto mode = store.Read("RenderMode"))
        colors.renderMode = *mode | kAutomaticShades;
    return colors;
}

void writePanelColors(const SettingsStore& store, const PanelColors& colors) {
    store.Write("ColBgrd", colors.background);
    store.Write("ColText", colors.text);
    store.Write("ColLum", colors.luminance);
    store.Write("ColSelLow", colors.levelHigh);
    store.Write("ColSelHi", colors.levelLow);
    store.Write("RenderMode", colors.renderMode.value_or(0) | kAutomaticShades);
}

} // namespace cpl
