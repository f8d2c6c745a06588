/*
 * Gives fixed paths as Windows spells them; Machine::hostPath turns them into host paths.
 */
#include "platform/machine/windowsfolder.h"

namespace platform {

std::string getWindowsDirectory() {
    return "C:\\WINDOWS";
}

std::string getSystemDirectory() {
    return "C:\\WINDOWS\\system32";
}

} // namespace platform
