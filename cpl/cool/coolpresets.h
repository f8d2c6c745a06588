#pragma once

// The colour dialog's ten built-in colour sets: row 0 "- Default -" (the store's default set for
// this program, else Midnight Blue), row 1 "- Random -" (drawn anew each time it is chosen), row 2
// "- Windows -" (the system's colours when chosen), and seven fixed sets.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcolors.h"

#include <array>
#include <string>

namespace cool {

class CoolColorStore;

constexpr int kPresetCount = 10;
constexpr int kDefaultRow = 0;
constexpr int kRandomRow = 1;
constexpr int kWindowsRow = 2;
constexpr int kMidnightBlueRow = 3;
constexpr int kBlackWhiteRow = 6;

struct CoolPreset {
    const char* name;
    ColorSet set;
};

// The table as built for a program named `programFile` ("Arcus12Cpl.exe"); row 1 already drawn.
std::array<CoolPreset, kPresetCount> buildPresets(const CoolColorStore& store,
                                                  const std::string& programFile);

// A random set: the process's generator seeded with the square of the current second, colours 0,
// 4, 11, 10 and 8 drawn in that order, render mode 9. The same second gives the same set.
ColorSet randomColorSet();

} // namespace cool
