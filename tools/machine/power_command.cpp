// power: the machine's system power state, which every program working in it follows.

#include "platform/machine/machine.h"
#include "platform/machine/power_setting.h"
#include "tools/machine/commands.h"

#include <cstdio>

namespace machine_tool {

// With an argument it sets the state and then reports it; without one it only reports.
int runPower(const Args& args) {
    using platform::MachinePower;
    platform::Machine& machine = *platform::Machine::current();
    // Refuses other words here, so that below anything but "sleep" can be taken as "wake".
    if (args.size() > 1 || (args.size() == 1 && args[0] != "sleep" && args[0] != "wake"))
        return fail("usage: machine power [sleep|wake]");
    if (args.size() == 1) {
        auto set = platform::setMachinePower(machine, args[0] == "sleep" ? MachinePower::Sleeping
                                                                         : MachinePower::Working);
        if (set.isError())
            return fail(set.error().message());
    }
    // Read back from the machine even after a change, so the line printed shows the state the
    // machine holds and not merely the one requested.
    auto power = platform::machinePower(machine);
    if (power.isError())
        return fail(power.error().message());
    std::printf(power.value() == MachinePower::Sleeping ? "The machine is asleep (S3)\n"
                                                        : "The machine is awake (S0)\n");
    return kDone;
}

} // namespace machine_tool
