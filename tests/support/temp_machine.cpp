/*
 * Creates uniquely named temporary folders and keeps a test machine in one until the destructor
 * deletes it; a failed setup aborts the whole test program.
 */
#include "tests/support/temp_machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace arcus_test {

std::filesystem::path makeTempFolder(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

TempMachine::TempMachine(const platform::OsVersion& os, bool bare)
    : m_folder(makeTempFolder("arcus12-machine")) {
    auto machine = platform::Machine::create(m_folder, os, false, bare);
    if (machine.isError()) {
        std::fprintf(stderr, "cannot create a test machine: %s\n", machine.error().message().c_str());
        std::abort();
    }
    platform::Machine::setCurrent(machine.releaseValue());
}

TempMachine::~TempMachine() {
    platform::Machine::setCurrent(nullptr);
    // Filesystem errors land in ec, since an exception leaving a destructor would terminate the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

} // namespace arcus_test
