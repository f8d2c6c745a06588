/*
 * Checks how Windows paths and host paths translate into each other on a temporary machine whose
 * drive C is a folder on the Linux side. The fixture adds entries in mixed case; the tests ask for
 * them in other spellings and expect the stored one back. Drive Z reaches the rest of the Linux
 * tree, and other drives give an error.
 */
#include "platform/machine/machine.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Changes only the separators and adds no drive, so an absolute path can follow "Z:" directly.
std::string backslashed(const fs::path& path) {
    std::string text = path.string();
    for (char& ch : text)
        if (ch == '/')
            ch = '\\';
    return text;
}

class WindowsPaths : public ::testing::Test {
protected:
    void SetUp() override {
        c = m_machine.machine().driveC();
        // Made from the Linux side, in a case no Windows program would use.
        fs::create_directories(c / "Program Files" / "Veltrona" / "arcus12");
        // A stream creates no folders, so WINDOWS/INF and WINDOWS/SYSTEM32 must already exist on a
        // new machine.
        std::ofstream(c / "WINDOWS" / "INF" / "Oem7.Inf") << "x";
        std::ofstream(c / "WINDOWS" / "SYSTEM32" / "arcus12u.DLL") << "x";
    }
    // A failed mapping fails the test but still returns an empty path, so value() is not called on
    // an error.
    fs::path host(const std::string& windows) {
        auto mapped = m_machine.machine().hostPath(windows);
        EXPECT_FALSE(mapped.isError())
            << windows << ": " << (mapped.isError() ? mapped.error().message() : "");
        return mapped.isError() ? fs::path() : mapped.value();
    }

    arcus_test::TempMachine m_machine;
    fs::path c;
};

TEST_F(WindowsPaths, MapOntoDriveCWhateverTheLetterCase) {
    struct Case {
        const char* windows;
        fs::path expected; // below drive_c
    };
    // Parts that exist take their stored case and the rest keep the caller's: Drivers becomes
    // DRIVERS, while New.sys stays. Climbing above the root stays at the root.
    const Case cases[] = {
        {"C:\\WINDOWS\\system32\\ARCUS12U.dll", "WINDOWS/SYSTEM32/arcus12u.DLL"},
        {"c:/windows/inf/oem7.inf", "WINDOWS/INF/Oem7.Inf"},
        {"C:\\PROGRAM FILES\\veltrona\\ARCUS12", "Program Files/Veltrona/arcus12"},
        {"C:\\Windows\\System32\\Drivers\\New.sys", "WINDOWS/SYSTEM32/DRIVERS/New.sys"},
        {"C:\\NewDir\\Sub\\File.TXT", "NewDir/Sub/File.TXT"},
        {"windows\\temp", "WINDOWS/TEMP"},
        {"\\WINDOWS", "WINDOWS"},
        {"C:\\..\\..\\windows\\.\\inf\\", "WINDOWS/INF"},
        {"C:\\", ""},
    };
    // Appending an empty path would add a trailing separator and no longer equal c.
    for (const auto& k : cases)
        EXPECT_EQ(host(k.windows), k.expected.empty() ? c : c / k.expected) << k.windows;
}

TEST_F(WindowsPaths, DriveZIsTheLinuxRootAndIgnoresCaseToo) {
    fs::path outside = arcus_test::makeTempFolder("arcus12-ZDrive");
    fs::create_directories(outside / "MixedCase");
    std::string windows = "z:" + backslashed(outside / "mixedcase" / "Lib.so");
    EXPECT_EQ(host(windows), outside / "MixedCase" / "Lib.so");
    EXPECT_EQ(m_machine.machine().windowsPath(outside / "MixedCase"),
              "Z:" + backslashed(outside / "MixedCase"));
    fs::remove_all(outside);
}

TEST_F(WindowsPaths, OtherDrivesAndNetworkPathsAreRefused) {
    for (const char* bad : {"D:\\x", "A:", "\\\\server\\share\\x"})
        EXPECT_TRUE(m_machine.machine().hostPath(bad).isError()) << bad;
}

TEST_F(WindowsPaths, LinuxPathsTurnBackIntoWindowsPaths) {
    EXPECT_EQ(m_machine.machine().windowsPath(c / "WINDOWS" / "INF" / "Oem7.Inf"),
              "C:\\WINDOWS\\INF\\Oem7.Inf");
    EXPECT_EQ(m_machine.machine().windowsPath(c), "C:\\");
    EXPECT_EQ(m_machine.machine().windowsPath("/usr/lib/x.so"), "Z:\\usr\\lib\\x.so");
    // This sibling shares drive C's text as a prefix, so a plain prefix comparison would wrongly
    // place it on C.
    EXPECT_EQ(m_machine.machine().windowsPath(c.string() + "_not_inside"),
              "Z:" + backslashed(c.string() + "_not_inside"));
}

} // namespace
