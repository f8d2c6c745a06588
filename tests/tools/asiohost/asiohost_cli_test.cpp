#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The answers of a driver without a device, at the resolution given by TYPE.
std::string noDeviceInfo(int type) {
    std::string t = std::to_string(type);
    auto channel = [&](int index, bool input) {
        return std::string("{\"index\":") + std::to_string(index) +
               ",\"isInput\":" + (input ? "true" : "false") + ",\"type\":" + t + ",\"name\":\"USB " +
               (input ? "Input" : "Output") + " #" + std::to_string(index) +
               "\",\"isActive\":false,\"group\":0}";
    };
    return "{\"name\":\"Arcus 12 USB ASIO\",\"version\":3216,\"errorMessage\":\"USB hardware not found.\","
           "\"inputs\":2,\"outputs\":2,\"inputLatency\":512,\"outputLatency\":256,"
           "\"bufferSize\":{\"min\":256,\"max\":256,\"preferred\":256,\"granularity\":-1},"
           "\"sampleRate\":44100,"
           "\"canSampleRate\":{\"22050\":-995,\"32000\":-995,\"44100\":0,\"48000\":-995,\"88200\":-995,"
           "\"96000\":-995},"
           "\"clockSources\":[{\"index\":0,\"name\":\"external\",\"isCurrent\":true},"
           "{\"index\":1,\"name\":\"internal\",\"isCurrent\":false}],"
           "\"channels\":[" +
           channel(0, true) + "," + channel(1, true) + "," + channel(0, false) + "," + channel(1, false) +
           "],"
           "\"future\":{\"canInputMonitor\":-1000,\"canTimeInfo\":1061701536,\"canTimeCode\":1061701536}}\n";
}

class AsioHost : public ::testing::Test {
protected:
    arcus_test::ProgramOutcome run(const char* program, std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", m_machine.folder().string()});
        return arcus_test::runProgram(program, args);
    }
    arcus_test::ProgramOutcome host(std::vector<std::string> args) {
        return run(ARCUS_ASIOHOST_PROGRAM, args);
    }

    void registerDriver() {
        auto system32 = m_machine.machine().driveC() / "WINDOWS" / "SYSTEM32";
        std::filesystem::create_directories(system32);
        std::filesystem::copy_file(ARCUS_DRIVER_LIBRARY, system32 / "ARCUS12U.dll");
        ASSERT_EQ(
            run(ARCUS_MACHINE_PROGRAM, {"regsvr32", "/s", "C:\\WINDOWS\\SYSTEM32\\ARCUS12U.dll"}).status, 0);
    }

    arcus_test::TempMachine m_machine;
};

TEST_F(AsioHost, WithoutARegisteredDriverSaysSoAndFails) {
    for (auto args : std::vector<std::vector<std::string>>{{"list"}, {"info"}, {"run", "--seconds", "0"}}) {
        auto outcome = host(args);
        EXPECT_EQ(outcome.status, 1) << args[0];
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(host({"info", "--bogus"}).status, 2);
}

TEST_F(AsioHost, ListsAndDescribesTheDriverWithoutADevice) {
    registerDriver();
    auto list = host({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "Arcus 12 USB ASIO\t{8E4A2C71-3B9D-4F06-A5E2-61C0D7B39F14}\tArcus 12 USB ASIO\n");

    const std::pair<const char*, int> resolutions[] = {{"16", 16}, {"24", 17}, {"32", 18}, {"20", 16}};
    for (auto [resolution, type] : resolutions) {
        ASSERT_EQ(
            run(ARCUS_MACHINE_PROGRAM, {"reg", "set", "HKLM\\SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings",
                                        "Resolution", "dword", resolution})
                .status,
            0);
        auto info = host({"info", "--driver", "arcus 12 usb asio", "--json"});
        EXPECT_EQ(info.status, 0);
        EXPECT_EQ(info.out, noDeviceInfo(type)) << resolution;
    }
    EXPECT_EQ(host({"info", "--driver", "Other"}).status, 1);
}

TEST_F(AsioHost, RunReportsNoSwitchesWithoutADevice) {
    registerDriver();
    auto outcome = host({"run", "--seconds", "0.2", "--output-ready", "--json"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "{\"switches\":0,\"samplePosition\":0,\"bufferSize\":256,\"sampleRate\":44100,"
                           "\"resetRequests\":0,\"resyncRequests\":0,\"latencyChanges\":0}\n");
}

} // namespace
