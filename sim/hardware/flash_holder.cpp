#include "sim/hardware/flash_holder.h"

#include <chrono>

namespace sim {

bool takeFlash(FlashHolder& holder, const platform::ProcessIdentity& program, uint64_t nowMs) {
    bool ours = holder.process == program.id && holder.started == program.started;
    // A clock behind the record was restarted with the system: nobody of then runs now.
    bool free = holder.process == 0 || ours || nowMs < holder.lastMs ||
                nowMs - holder.lastMs >= kFlashHoldMs ||
                !platform::processAlive({holder.process, holder.started});
    if (!free)
        return false;
    holder = FlashHolder{program.id, program.started, nowMs};
    return true;
}

uint64_t flashClockMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace sim
