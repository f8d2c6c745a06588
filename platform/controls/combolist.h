#pragma once

// Internal: what a combo box and its drop-down list say to each other. The list is a window of
// the list box class registered as "ComboLBox", made with the combo box as its creation parameter;
// it keeps the items and tells the combo box when the user chose or cancelled.

#include "platform/window/constants.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform::controls {

constexpr const char* kComboListClass = "ComboLBox";

// List to combo box: the user chose item wParam (-1: none); the user left the list.
constexpr std::uint32_t kComboListChosen = WM_USER + 0x0F00;
constexpr std::uint32_t kComboListCancelled = WM_USER + 0x0F01;

// Whether the window is a combo box's drop-down list.
bool isComboList(Hwnd);

} // namespace platform::controls
