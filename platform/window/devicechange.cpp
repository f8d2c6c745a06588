/*
 * Takes a snapshot of the top-level windows under the state mutex, then delivers the event to each
 * one with the mutex released, so a window procedure can use the window core while a query waits
 * for it.
 */
#include "platform/window/devicechange.h"

#include "platform/window/constants.h"
#include "platform/window/state.h"

namespace platform {

using namespace windowing;

namespace {

std::vector<Hwnd> topLevelWindows() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Hwnd> windows;
    for (auto& [hwnd, window] : s.windows)
        if (!window->isChild())
            windows.push_back(hwnd);
    return windows;
}

} // namespace

bool broadcastDeviceChange(std::uint32_t event, const void* record, std::size_t size,
                           std::uint32_t queryTimeoutMs) {
    // Deliveries carry these bytes and not the caller's pointer, because a posted event can be
    // handled after the caller's record has gone out of scope.
    std::vector<std::uint8_t> copy;
    if (record && size) {
        auto bytes = static_cast<const std::uint8_t*>(record);
        copy.assign(bytes, bytes + size);
    }
    for (Hwnd hwnd : topLevelWindows()) {
        if (event != DBT_DEVICEQUERYREMOVE) {
            sendNotify(hwnd, WM_DEVICECHANGE, event, 0, copy);
            continue;
        }
        LResult answer = 0;
        // One refusal settles the query; the others need not be asked.
        if (sendAndWait(hwnd, WM_DEVICECHANGE, event, 0, copy, queryTimeoutMs, &answer) &&
            answer == BROADCAST_QUERY_DENY)
            return true;
    }
    return false;
}

} // namespace platform
