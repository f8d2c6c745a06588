#pragma once

// A fresh machine in its own temporary folder, made the current machine for the lifetime of the
// object and removed with everything in it afterwards. One per test at a time. A bare machine has
// no drivers installed.

#include "platform/machine/machine.h"

#include <filesystem>

namespace arcus_test {

class TempMachine {
public:
    explicit TempMachine(const platform::OsVersion& os = {}, bool bare = false);
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    platform::Machine& machine() const { return *platform::Machine::current(); }

private:
    std::filesystem::path m_folder;
};

// A new empty folder below the system's temporary folder; the caller removes it.
std::filesystem::path makeTempFolder(const char* prefix);

} // namespace arcus_test
