// Regsvr32.exe: the registration program of the machine's Windows, started as
// "C:\WINDOWS\system32\Regsvr32.exe [/u] [/s] PATH".

#include "platform/machine/machine.h"
#include "tools/regsvr32/regsvr32.h"

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    int status = regsvr32::run(std::vector<std::string>(argv + 1, argv + argc));
    platform::Machine::setCurrent(nullptr);
    return status;
}
