/*
 * Answers from whichever machine is current at the call, copying its version out.
 */
#include "platform/machine/version.h"

namespace platform {

bool getVersionEx(OsVersion* version) {
    Machine* machine = Machine::current();
    if (!machine || !version)
        return false;
    *version = machine->osVersion();
    return true;
}

} // namespace platform
