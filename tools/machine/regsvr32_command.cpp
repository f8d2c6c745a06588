// machine regsvr32: the system's registration program, run in place.

#include "tools/machine/commands.h"
#include "tools/regsvr32/regsvr32.h"

namespace machine_tool {

int runRegsvr32(const Args& args) {
    return regsvr32::run(args);
}

} // namespace machine_tool
