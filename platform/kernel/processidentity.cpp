#include "platform/kernel/processidentity.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

struct ProcessStat {
    char state = '?';
    std::uint64_t started = 0;
};

// The state letter and start time from /proc/<id>/stat. The command name (the second field) may
// hold blanks and parentheses itself, so fields are counted after its last ')'.
std::optional<ProcessStat> readStat(std::uint32_t id) {
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    ProcessStat stat;
    fields >> stat.state;
    // Fields 4 to 21 lie between the state (3) and the start time (22).
    std::string skipped;
    for (int field = 4; field < 22 && fields >> skipped; ++field) {
    }
    if (!(fields >> stat.started))
        return std::nullopt;
    return stat;
}

} // namespace

ProcessIdentity currentProcess() {
    return processWithId(static_cast<std::uint32_t>(::getpid()));
}

ProcessIdentity processWithId(std::uint32_t id) {
    auto stat = readStat(id);
    if (!stat)
        return {};
    return {id, stat->started};
}

bool processAlive(const ProcessIdentity& process) {
    if (process.id == 0)
        return false;
    auto stat = readStat(process.id);
    return stat && stat->state != 'Z' && stat->state != 'X' && stat->started == process.started;
}

} // namespace platform
