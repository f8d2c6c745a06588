#pragma once

// A fresh machine with the driver library copied onto its C: drive, and the programs run in it as
// a user would run them: the machine program to register the driver and plug devices, asiohost to
// drive it.

#include "platform/debuglog/debuglog.h"
#include "platform/time/time.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace arcus_test {

class AsioHost : public ::testing::Test {
protected:
    AsioHost() {
        // A program that asks for absurd amounts of memory fails at once instead of taking the
        // machine's memory with it.
        const char* options = std::getenv("ASAN_OPTIONS");
        std::string guarded = std::string(options ? options : "") + ":max_allocation_size_mb=1024";
        ::setenv("ASAN_OPTIONS", guarded.c_str(), 1);
    }

    std::vector<std::string> inMachine(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--machine", m_machine.folder().string()});
        return args;
    }
    ProgramOutcome run(const char* program, std::vector<std::string> args) {
        return runProgram(program, inMachine(std::move(args)));
    }
    ProgramOutcome host(std::vector<std::string> args) {
        return run(ARCUS_ASIOHOST_PROGRAM, std::move(args));
    }
    ProgramOutcome machine(std::vector<std::string> args) {
        return run(ARCUS_MACHINE_PROGRAM, std::move(args));
    }

    // Starts asiohost with `args` and returns once its buffers switch (or it has ended). Waiting
    // here is setup: what the test does next needs the host streaming, however long that takes.
    std::unique_ptr<RunningProgram> startStreaming(std::vector<std::string> args) {
        std::string before = platform::readDebugLog();
        auto program = std::make_unique<RunningProgram>(ARCUS_ASIOHOST_PROGRAM, inMachine(std::move(args)));
        auto streaming = [&] {
            return platform::readDebugLog().find("asiohost: streaming\n", before.size()) != std::string::npos;
        };
        while (!streaming() && !program->finished())
            platform::sleepMs(20);
        return program;
    }

    void registerDriver() {
        auto system32 = m_machine.machine().driveC() / "WINDOWS" / "SYSTEM32";
        std::filesystem::create_directories(system32);
        std::filesystem::copy_file(ARCUS_DRIVER_LIBRARY, system32 / "ARCUS12U.dll");
        ASSERT_EQ(machine({"regsvr32", "/s", "C:\\WINDOWS\\SYSTEM32\\ARCUS12U.dll"}).status, 0);
    }

    TempMachine m_machine;
};

// The value of `key` in a flat JSON object as written, or "" when absent.
inline std::string field(const std::string& json, const std::string& key) {
    auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos)
        return "";
    at += key.size() + 3;
    return json.substr(at, json.find_first_of(",}", at) - at);
}

} // namespace arcus_test
