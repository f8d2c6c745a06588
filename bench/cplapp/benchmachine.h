#pragma once

// A fresh machine below the temporary folder, current for a benchmark's life, with the interface
// plugged in the mode given. With the flash-update driver's built module given, the driver is
// installed under its service entry first, as machine init does, so the update mode has it.
//
// Threads: the benchmark's thread.

#include "platform/machine/machine.h"
#include "platform/services/services.h"
#include "sim/kernel/audio_driver.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class BenchMachine {
public:
    explicit BenchMachine(int mode, const char* flashModule = nullptr)
        : m_folder(std::filesystem::temp_directory_path() / ("arcus12-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        auto machine = platform::Machine::create(m_folder, {}, false);
        if (machine.isError())
            return;
        platform::Machine::setCurrent(machine.releaseValue());
        if (flashModule && !installFlashDriver(flashModule))
            return;
        auto device = sim::plugDevice("arcus12", mode);
        m_device = device.isError() ? 0 : device.value();
    }
    ~BenchMachine() {
        if (m_device)
            sim::unplugDevice(m_device);
        platform::Machine::setCurrent(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    bool ready() const { return platform::Machine::current() && m_device; }

private:
    static bool installFlashDriver(const char* module) {
        const auto drivers = platform::Machine::current()->driveC() / "WINDOWS" / "SYSTEM32" / "DRIVERS";
        std::error_code ec;
        std::filesystem::copy_file(module, drivers / "kbx3up.sys", ec);
        return !ec &&
               !platform::createKernelDriverService("kbx3up", "system32\\drivers\\kbx3up.sys").isError();
    }

    std::filesystem::path m_folder;
    std::uint32_t m_device = 0;
};
