// A program the process tests start in their machine:
//   helper record FILE [...]     writes its command line, as getCommandLine gives it, into FILE
//   helper open FILE ACCESS SHARE  exits 0 when FILE opens so, else with the error (32: sharing)
//   helper exit N                  exits with N

#include "platform/base/lasterror.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/process/commandline.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (command == "record" && argc >= 3) {
        std::string line = platform::getCommandLine();
        platform::Handle file =
            platform::createFile(argv[2], platform::GENERIC_WRITE, 0, platform::CREATE_ALWAYS, 0);
        std::uint32_t written = 0;
        bool ok = file != platform::INVALID_HANDLE_VALUE &&
                  platform::writeFile(file, line.data(), static_cast<std::uint32_t>(line.size()), &written);
        platform::closeHandle(file);
        return ok ? 0 : 1;
    }
    if (command == "open" && argc == 5) {
        auto access = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 0));
        auto share = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 0));
        platform::Handle file = platform::createFile(argv[2], access, share, platform::OPEN_EXISTING, 0);
        if (file == platform::INVALID_HANDLE_VALUE)
            return static_cast<int>(platform::lastError() & 0x7F);
        platform::closeHandle(file);
        return 0;
    }
    return 100;
}
