#pragma once

// Internal: the colour grids of the colour chooser, a window class of their own: cells of colours
// in rows of eight, one of them selected. A click selects a cell and tells the parent with
// WM_COMMAND (the grid's id, code 0); arrows move the selection.
// Threads: the dialog's thread.

#include "platform/gdi/types.h"
#include "platform/window/constants.h"

#include <cstdint>

namespace platform::commdlg {

constexpr const char* kColorGridClass = "ArcusColorGrid";

// wParam the number of colours, lParam the colours (copied).
constexpr std::uint32_t kGridSetColors = WM_USER + 1;
// The selected cell (-1 none), and selecting one (wParam).
constexpr std::uint32_t kGridGetSelection = WM_USER + 2;
constexpr std::uint32_t kGridSetSelection = WM_USER + 3;
// The colour of cell wParam; setting it (lParam the colour).
constexpr std::uint32_t kGridGetColor = WM_USER + 4;
constexpr std::uint32_t kGridSetColor = WM_USER + 5;

void registerColorGrid();

} // namespace platform::commdlg
