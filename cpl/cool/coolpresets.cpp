/*
 * Builds the table of ready-made colour sets by copying a constant one and then filling the rows
 * that depend on the store or on chance.
 */
#include "cpl/cool/coolpresets.h"

#include "cpl/cool/coolcolorstore.h"
#include "platform/base/random.h"

#include <ctime>

namespace cool {

namespace {

constexpr std::uint32_t kShadedReflections = kReflections | kAutomaticShades;

// The k...Row constants index this table, so moving a row means changing its constant as well.
constexpr std::array<CoolPreset, kPresetCount> kFixed{{
    {"- Default -", {0x594437, 0x6BB6FA, 0xB47800, 0x0000FF, 0x00FF00, kShadedReflections}},
    {"- Random -", {}},
    {"- Windows -", {}},
    {"Midnight Blue", {0x594437, 0x6BB6FA, 0xB47800, 0x0000FF, 0x00FF00, 9}},
    {"Green", {0x5C5C34, 0x6BB6FA, 0x413C32, 0x0000FF, 0x00FFFF, 9}},
    {"Grey 1", {0x4E4E4E, 0xC9C9C9, 0xBABA74, 0xC2C260, 0x616130, 9}},
    {"Black/White", {0x383838, 0xFFFFFF, 0x404040, 0xAAAAAA, 0x666666, 8}},
    {"Grey 2", {0x626258, 0xC9C9C9, 0xBABA74, 0x0064C8, 0x00FF00, 9}},
    {"Hot Metal", {0x504141, 0xB9B9B9, 0xEB786E, 0x005AFF, 0x00FF00, 9}},
    {"Producer", {0x524A3F, 0x86C4FB, 0x7E7261, 0x0000FF, 0x00FF00, 9}},
}};

ColorRef drawColor() {
    std::uint32_t first = std::uint32_t(platform::random15());
    std::uint32_t second = std::uint32_t(platform::random15());
    // Two 15-bit draws make a 30-bit number, and the mask keeps the 24 bits of a colour: all of
    // the second draw and the low 9 bits of the first. Draws of 1 and 2 give 0x8002.
    return (first * 0x8000 + second) & 0xFFFFFF;
}

} // namespace

ColorSet randomColorSet() {
    // Two readings of the clock, as the seed has always been formed.
    auto t1 = std::uint32_t(std::time(nullptr));
    auto t2 = std::uint32_t(std::time(nullptr));
    // The unsigned product wraps at 32 bits, which is harmless for a seed. If the second changes
    // between the readings, two neighbouring values are multiplied.
    platform::seedRandom(t1 * t2);
    ColorSet set{};
    set.background = drawColor();
    set.face = drawColor();
    set.peakHigh = drawColor();
    set.peakLow = drawColor();
    set.text = drawColor();
    set.renderMode = 9;
    return set;
}

std::array<CoolPreset, kPresetCount> buildPresets(const CoolColorStore& store,
                                                  const std::string& programFile) {
    std::array<CoolPreset, kPresetCount> presets = kFixed;
    // Midnight Blue goes in first and stays when the store has no set for the program.
    presets[kDefaultRow].set = presets[kMidnightBlueRow].set;
    if (auto stored = store.read(kDefaultSets, programFile))
        presets[kDefaultRow].set = *stored;
    presets[kRandomRow].set = randomColorSet();
    return presets;
}

} // namespace cool
