#include "platform/machine/attached_devices.h"
#include "platform/machine/database.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sys/wait.h>

namespace {

using Json = nlohmann::ordered_json;

// The status is the exit code, or -1 when the program did not exit by itself, for example when a
// signal ended it.
struct Outcome {
    int status;
    std::string out; // standard output and standard error together
};

class DevicesCommand : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::string>& args) {
        std::string command =
            std::string(ARCUS_MACHINE_PROGRAM) + " --machine '" + m_machine.folder().string() + "'";
        // Single quotes keep the shell from touching backslashes, ampersands and spaces, so an
        // argument must not itself contain a single quote.
        for (const auto& a : args)
            command += " '" + a + "'";
        FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        // Reads until the program closes its output. Closing the pipe earlier could end the
        // program with a broken pipe and lose both its text and its status.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // The program's JSON; a document that does not parse fails the test and gives null.
    static Json parse(const std::string& text) {
        // The false turns off exceptions, so bad text comes back as a discarded value that the
        // next check reports together with the text.
        Json json = Json::parse(text, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << text;
        return json;
    }

    arcus_test::TempMachine m_machine;
};

} // namespace

TEST_F(DevicesCommand, PlugGivesTheInterfaceInItsAsioModeAndDevicesDescribesIt) {
    Outcome plug = run({"plug"});
    ASSERT_EQ(plug.status, 0) << plug.out;
    EXPECT_EQ(plug.out, "Plugged in arcus12 in mode 5 as device 1\n");
    Outcome json = run({"devices", "--json"});
    ASSERT_EQ(json.status, 0);
    const std::string prefix = R"(\\?\usb#vid_1d2a&pid_0014#6&00000001&0&1#)";
    // An ordered_json object compares its members in sequence, so this list fixes the order of the
    // printed fields as well as their values.
    Json device = {{"instance", 1},
                   {"product", "arcus12"},
                   {"mode", 5},
                   {"hardwareId", R"(USB\VID_1D2A&PID_0014)"},
                   {"interfacePaths",
                    {prefix + "{3f1d7a52-8c4b-4e29-9a6d-51c2b07e4a18}",
                     prefix + "{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave",
                     prefix + "{a5dcbf10-6530-11d2-901f-00c04fb951ed}"}},
                   {"driver", "arcus12u"},
                   {"state", "ok"},
                   {"version", 3216},
                   {"latency", 0},
                   {"signal", "loopback"},
                   {"streamingProcess", nullptr},
                   {"glitches", 0},
                   {"underruns", 0},
                   {"overruns", 0}};
    // Braces around a single Json can be taken as a copy of it, so the one-element array is built
    // explicitly.
    Json expected = Json::array();
    expected.push_back(device);
    EXPECT_EQ(parse(json.out), expected) << json.out;
    EXPECT_TRUE(contains(run({"status"}).out, "Devices:          1 arcus12 (mode 5)\n"));
}

// Devices get 1 and 2, a bare unplug takes 2, and the next plug gets 3 rather than 2 again. After
// 1 is pulled by number, the bare unplug takes 3, and with nothing left a further one exits 1.
TEST_F(DevicesCommand, UnplugWithoutANumberPullsTheLastPluggedAndNumbersAreNotReused) {
    ASSERT_EQ(run({"plug", "--product", "arcus12", "--mode", "3"}).status, 0);
    ASSERT_EQ(run({"plug", "--product", "tarvo4"}).status, 0);
    EXPECT_EQ(run({"unplug"}).out, "Unplugged device 2\n");
    EXPECT_EQ(run({"plug", "--product", "quillen"}).out, "Plugged in quillen in mode 0 as device 3\n");
    Outcome list = run({"devices"});
    // The hardware ID depends on the mode: mode 3 gives PID_0012 here, while mode 5 gives PID_0014
    // in the test above.
    EXPECT_TRUE(contains(list.out, "1  arcus12  mode 3  USB\\VID_1D2A&PID_0012  driver arcus12u"));
    EXPECT_FALSE(contains(list.out, "tarvo4"));
    EXPECT_EQ(run({"unplug", "1"}).status, 0);
    EXPECT_EQ(run({"unplug"}).status, 0);
    EXPECT_EQ(run({"devices", "--json"}).out, "[]\n");
    EXPECT_EQ(run({"unplug"}).status, 1);
}

TEST_F(DevicesCommand, HooksAreKeptWithTheDevice) {
    ASSERT_EQ(run({"plug"}).status, 0);
    Outcome set =
        run({"device", "1", "--set", "version=3100", "--set", "latency=480", "--set", "signal=test"});
    ASSERT_EQ(set.status, 0) << set.out;
    // This is a new process, so the hooks it prints must have been stored with the device and not
    // just held by the command that set them.
    Json device = parse(run({"devices", "--json"}).out).at(0);
    EXPECT_EQ(device["version"], 3100);
    EXPECT_EQ(device["latency"], 480);
    EXPECT_EQ(device["signal"], "test");
}

TEST_F(DevicesCommand, BadInputIsRefusedWithAClearErrorAndChangesNothing) {
    ASSERT_EQ(run({"plug"}).status, 0);
    const std::string before = run({"devices", "--json"}).out;
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"plug", "--product", "arcus13"}, 2, "the products are arcus12, arcus12boot, tarvo4"},
        {{"plug", "--mode", "9"}, 2, "arcus12 has no mode 9; its modes are 1, 2, 3, 4, 5, 6"},
        {{"plug", "--product", "tarvo4", "--mode", "5"}, 2, "tarvo4 has no mode 5"},
        {{"plug", "--mode", "five"}, 2, "--mode takes a mode number"},
        {{"unplug", "7"}, 1, "no device 7 is plugged in"},
        {{"unplug", "x"}, 2, "unplug takes a device number"},
        {{"device", "7", "--set", "version=1"}, 1, "no device 7 is plugged in"},
        {{"device", "1", "--set", "colour=red"}, 2, "no hook named \"colour\"; the hooks are version=N"},
        {{"device", "1", "--set", "latency=192001"}, 2, "latency takes a number from 0 to 192000"},
        {{"device", "1", "--set", "version=-1"}, 2, "version takes a number"},
        {{"device", "1", "--set", "signal=noise"}, 2, "signal is loopback or test"},
        {{"device", "1", "--set"}, 2, "usage: machine device INSTANCE"},
        // One command line is one change: a setting refused leaves the others unmade too.
        {{"device", "1", "--set", "latency=480", "--set", "mode=9"}, 2, "arcus12 has no mode 9"},
        {{"devices", "--xml"}, 2, "usage: machine devices [--json]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(contains(outcome.out, c.says)) << outcome.out;
    }
    EXPECT_EQ(run({"devices", "--json"}).out, before);
}

TEST_F(DevicesCommand, ADamagedDeviceIsShownAsDamagedAndLeftAlone) {
    // Writes the row directly, with a state text that cannot be read back as a snapshot. It
    // becomes device 1, the number used below.
    auto damaged = platform::attachDevice(m_machine.machine(), "arcus12", 5, "not a state");
    ASSERT_FALSE(damaged.isError());
    Outcome json = run({"devices", "--json"});
    Json device = parse(json.out).at(0);
    EXPECT_EQ(device["state"], "damaged") << json.out;
    EXPECT_EQ(device["problem"], "device state: not a device-state snapshot") << json.out;
    Outcome set = run({"device", "1", "--set", "version=1"});
    EXPECT_EQ(set.status, 2);
    EXPECT_TRUE(contains(set.out, "device 1 is damaged"));
    // Reads the stored text itself, since the listing would say damaged even if the refused set
    // had overwritten it with other rubbish.
    auto row = platform::findAttachedDevice(m_machine.machine(), 1, true);
    ASSERT_FALSE(row.isError());
    ASSERT_TRUE(row.value());
    EXPECT_EQ(row.value()->state, "not a state");
}

// Plugging has to be all or nothing: when stamping the change fails, the device's row must not
// stay behind. The list is read in this process, so the check does not rest on the program's own
// output.
TEST_F(DevicesCommand, APlugTheMachineCannotRecordFailsAndLeavesNoRow) {
    // Without its revision row the machine cannot stamp the change.
    ASSERT_FALSE(m_machine.machine().database().execute("DELETE FROM device_revision").isError());
    Outcome plug = run({"plug"});
    EXPECT_EQ(plug.status, 2) << plug.out; // a failure, not "absent"
    EXPECT_TRUE(contains(plug.out, "machine: ")) << plug.out;
    auto list = platform::listAttachedDevices(m_machine.machine(), false);
    ASSERT_FALSE(list.isError());
    EXPECT_TRUE(list.value().empty());
}
