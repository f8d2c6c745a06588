/*
 * Keeps a mutex-guarded list of planned copy failures, added by Windows path but stored and
 * matched by the mapped Linux path.
 */
#include "platform/files/copyfault.h"

#include "platform/files/file_internal.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Fault {
    std::filesystem::path target;
    std::uint64_t afterBytes;
};

std::mutex g_mutex;
std::vector<Fault> g_faults;

} // namespace

void injectCopyFault(const std::string& target, std::uint64_t afterBytes) {
    auto path = files::mapPath(target);
    if (!path)
        return;
    std::lock_guard lock(g_mutex);
    g_faults.push_back({*path, afterBytes});
}

std::optional<std::uint64_t> files::takeCopyFault(const std::filesystem::path& target) {
    std::lock_guard lock(g_mutex);
    for (auto it = g_faults.begin(); it != g_faults.end(); ++it) {
        if (it->target == target) {
            std::uint64_t bytes = it->afterBytes;
            // A fault serves once; with two for one target, the earlier goes first and the later
            // waits for the next copy.
            g_faults.erase(it);
            return bytes;
        }
    }
    return std::nullopt;
}

} // namespace platform
