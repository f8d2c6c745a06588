#pragma once

// Internal: where the notification area keeps its icons: the machine's database when a machine is
// current (tables notify_icons and notify_clicks, made on first use), else the process's memory.
// A click meant for another program is queued in the machine for it; each program with icons polls
// its clicks (iconclicks.cpp).
//
// Threads: any; each call is one statement or transaction.

#include "platform/shell/notifyicon.h"

#include <optional>

namespace platform::shell {

struct StoredIcon {
    std::int64_t row = 0;
    NotifyIconInfo info;
    std::uint32_t callback = 0;
};

// False when (window, id) is already there (add) or not (change, remove).
bool storeIcon(const StoredIcon& icon);
bool changeIcon(Hwnd window, std::uint32_t id, const NOTIFYICONDATAA& data);
bool dropIcon(Hwnd window, std::uint32_t id);
// The icons of live programs, oldest first; icons of programs that ended are forgotten.
std::vector<StoredIcon> storedIcons();
// Queues a click for the program owning the icon.
bool queueClick(std::int64_t row, bool rightButton);
// Takes this process's queued clicks: the icons clicked, in order, with the button.
std::vector<std::pair<StoredIcon, bool>> takeClicks();
// Whether this process has icons left.
bool processHasIcons();

} // namespace platform::shell
