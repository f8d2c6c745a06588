#pragma once

// What the gallery's command buttons open: a property sheet whose first page refuses to be left
// while its box is checked, the colour chooser, the file-open dialog, a popup menu, and the
// notification-area icon with its menu. Each prints what came of it as one line.
//
// Threads: the gallery's thread.

#include "platform/window/types.h"

#include <cstdint>
#include <cstdio>

namespace gallery {

void runSheet(platform::Hwnd owner, std::FILE* out);
void chooseColour(platform::Hwnd owner, std::FILE* out);
void chooseFile(platform::Hwnd owner, std::FILE* out);
void popupMenu(platform::Hwnd owner, std::FILE* out);

// The icon's callback message.
constexpr std::uint32_t kTrayMessage = 0x0400 + 244;
void addTrayIcon(platform::Hwnd owner);
void removeTrayIcon(platform::Hwnd owner);
// Handles the icon's callback message (a click opens the icon's menu); 0 for other messages.
std::intptr_t trayMessage(platform::Hwnd owner, std::uint32_t message, platform::WParam, platform::LParam,
                          std::FILE* out);

} // namespace gallery
