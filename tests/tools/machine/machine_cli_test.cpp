/*
 * Runs the machine program as a separate process and checks its registry, message box, locale,
 * filter, init and reboot commands by exit status and exact output. Many tests pair a command with
 * a platform call made in this process on the same temporary machine, which shows that state
 * written on one side is seen on the other. Across these tests 0 means done, 1 means that the
 * named key or value is absent, and 2 means that the request was refused.
 */
#include "platform/files/files.h"
#include "platform/messagebox/messagebox.h"
#include "platform/nls/locale.h"
#include "platform/registry/registry.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>

using namespace platform::registry;

namespace {

using Outcome = arcus_test::ProgramOutcome;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The number of keys `machine status` reports, or -1.
int keyCount(const std::string& status) {
    // Finds the number between the nearest opening bracket and " keys,": from "(412 keys, " the
    // bracket is found by searching backwards, and atoi reads 412 and stops at the space. If "
    // keys," is absent, the backward search starts at the end of the text, and the check below
    // still gives -1.
    std::size_t end = status.find(" keys,");
    std::size_t start = status.rfind('(', end);
    if (end == std::string::npos || start == std::string::npos)
        return -1;
    return std::atoi(status.c_str() + start + 1);
}

// Runs the machine program in another process on the test's machine; standard error is dropped.
class MachineProgram : public ::testing::Test {
protected:
    // The machine option goes in front of the command. Pass false for onTestMachine when the
    // arguments already name a machine folder of their own.
    Outcome run(std::vector<std::string> args, bool onTestMachine = true) {
        if (onTestMachine)
            args.insert(args.begin(), {"--machine", m_machine.folder().string()});
        return arcus_test::runProgram(ARCUS_MACHINE_PROGRAM, args);
    }

    arcus_test::TempMachine m_machine;
};

// Goes both ways: the program writes Resolution and this process reads it, then this process
// writes ThreadingModel and the program prints it. Key and value names are looked up in a
// different case from the one they were stored in, and the output keeps the stored case.
TEST_F(MachineProgram, ValueSetByOneProcessIsReadByAnotherInAnyCase) {
    Outcome set =
        run({"reg", "set", "HKLM\\SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings", "Resolution", "dword", "24"});
    ASSERT_EQ(set.status, 0);
    Key key = nullptr;
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, "software\\asio\\arcus 12 usb asio\\SETTINGS", &key), kSuccess);
    // The size goes in as the room in the buffer, four bytes for a dword.
    std::uint32_t value = 0, size = 4;
    ValueType type = ValueType::None;
    EXPECT_EQ(queryValue(key, "RESOLUTION", &type, &value, &size), kSuccess);
    EXPECT_EQ(type, ValueType::Dword);
    EXPECT_EQ(value, 24u);

    const char text[] = "Apartment";
    // The size counts the terminating zero, ten bytes for "Apartment", and the query prints the
    // text without it.
    ASSERT_EQ(setValue(key, "ThreadingModel", ValueType::Sz, text, sizeof text), kSuccess);
    closeKey(key);
    Outcome query = run({"reg", "query", "HKEY_LOCAL_MACHINE\\Software\\asio\\ARCUS 12 USB ASIO\\settings"});
    EXPECT_EQ(query.status, 0);
    EXPECT_EQ(query.out, "Resolution\tREG_DWORD\t24\nThreadingModel\tREG_SZ\tApartment\n");
}

TEST_F(MachineProgram, QueryPrintsEachTypeAndExitsOneForWhatIsMissing) {
    struct Case {
        std::vector<std::string> set;
        const char* line;
    };
    // The cases share one key and run in order. The last one sets (DEFAULT) over the first one's
    // (default), which shows that this name is matched in any case and printed in lower case.
    // Dwords are taken in hexadecimal but printed as unsigned decimal, and bytes may be separated
    // by spaces or commas.
    const Case cases[] = {
        {{"HKCU\\Software\\T", "(default)", "sz", "hello world"}, "(default)\tREG_SZ\thello world\n"},
        {{"HKCU\\Software\\T", "Big", "dword", "0xFFFFFFFF"}, "Big\tREG_DWORD\t4294967295\n"},
        {{"HKCU\\Software\\T", "Bytes", "binary", "00 7f,FF"}, "Bytes\tREG_BINARY\t00 7f ff\n"},
        {{"HKCU\\Software\\T", "(DEFAULT)", "sz", "again"}, "(default)\tREG_SZ\tagain\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"reg", "set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(run(args).status, 0) << c.line;
        Outcome q = run({"reg", "query", "hkcu\\software\\t", c.set[1]});
        EXPECT_EQ(q.status, 0);
        EXPECT_EQ(q.out, c.line);
    }
    // Something absent exits 1, while input that cannot be read exits 2: "12x" has a stray letter
    // after the number, and "123" has an odd count of hex digits, so it does not split into bytes.
    EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\T", "Absent"}).status, 1);
    EXPECT_EQ(run({"reg", "query", "HKCU\\Software\\Absent"}).status, 1);
    EXPECT_EQ(run({"reg", "set", "HKCU\\Software\\T", "Bad", "dword", "12x"}).status, 2);
    EXPECT_EQ(run({"reg", "set", "HKCU\\Software\\T", "Bad", "binary", "123"}).status, 2);
    EXPECT_EQ(run({"reg", "query", "HKU\\x"}).status, 2);
}

TEST_F(MachineProgram, DeleteNeedsTreeForAKeyWithSubkeys) {
    ASSERT_EQ(
        run({"reg", "set", "HKCR\\CLSID\\{1}\\InprocServer32", "ThreadingModel", "sz", "Apartment"}).status,
        0);
    // Without --tree a key that has subkeys is refused, and the next query shows that the subkey
    // survived. That query goes through HKLM\SOFTWARE\Classes, the same place as HKCR.
    EXPECT_EQ(run({"reg", "delete", "HKCR\\CLSID\\{1}"}).status, 2);
    EXPECT_EQ(run({"reg", "query", "HKLM\\SOFTWARE\\Classes\\CLSID\\{1}\\InprocServer32"}).status, 0);
    EXPECT_EQ(run({"reg", "delete", "HKCR\\clsid\\{1}\\inprocserver32", "threadingmodel"}).status, 0);
    // The same command again exits 1, because the value went the first time.
    EXPECT_EQ(run({"reg", "delete", "HKCR\\clsid\\{1}\\inprocserver32", "threadingmodel"}).status, 1);
    EXPECT_EQ(run({"reg", "delete", "HKCR\\CLSID\\{1}", "--tree"}).status, 0);
    EXPECT_EQ(run({"reg", "query", "HKCR\\CLSID\\{1}"}).status, 1);
    // The tree delete stops at the named key; its parent stays.
    EXPECT_EQ(run({"reg", "query", "HKCR\\CLSID"}).status, 0);
}

TEST_F(MachineProgram, TreeDeleteThatMustBeRefusedDeletesNothing) {
    ASSERT_EQ(
        run({"reg", "set", "HKCR\\CLSID\\{1}\\InprocServer32", "ThreadingModel", "sz", "Apartment"}).status,
        0);
    // The classes key is a root of its own, and the software key holds it.
    for (const char* refused : {"HKLM\\SOFTWARE\\Classes", "HKCR", "HKLM\\SOFTWARE"}) {
        EXPECT_EQ(run({"reg", "delete", refused, "--tree"}).status, 2) << refused;
        // Checked after each refusal, so a delete that removed part of the tree before failing is
        // pinned to the root that caused it.
        EXPECT_EQ(run({"reg", "query", "HKCR\\CLSID\\{1}\\InprocServer32", "ThreadingModel"}).status, 0)
            << refused;
    }
}

TEST_F(MachineProgram, NamesAtTheLimitsAreReadByEveryCommand) {
    std::string longest;
    // The letter takes two bytes in UTF-8, so this name is 32766 bytes long yet has to be
    // accepted, while 16384 one-byte letters are refused. The limit of 16383 therefore counts
    // characters, not bytes, and a buffer sized in bytes by that number would be too small.
    for (int i = 0; i < 16383; ++i)
        longest += "ж";
    EXPECT_EQ(run({"reg", "set", "HKCU\\Software\\Long", std::string(16384, 'v'), "dword", "1"}).status, 2);
    ASSERT_EQ(run({"reg", "set", "HKCU\\Software\\Long", longest, "dword", "1"}).status, 0);
    Outcome query = run({"reg", "query", "HKCU\\Software\\Long"});
    EXPECT_EQ(query.status, 0);
    // Compares with a plain test so that a failure prints the size instead of two names of about
    // 32 KB.
    EXPECT_TRUE(query.out == longest + "\tREG_DWORD\t1\n") << query.out.size() << " bytes";
    EXPECT_EQ(run({"reg", "export", "HKCU\\Software\\Long"}).status, 0);
    EXPECT_EQ(run({"status"}).status, 0);
}

// A walk that called itself once per level would need 20000 nested calls here, so counting and
// deleting have to work without such recursion.
TEST_F(MachineProgram, TreesDeeperThanAnyStackAreCountedAndDeleted) {
    // Machines may hold trees made before nesting was limited; lay one down behind the registry's back.
    constexpr int kLevels = 20000;
    // The machine has keys of its own, so the count is compared with this starting value.
    int before = keyCount(run({"status"}).out);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_machine.machine().registryFile().c_str(), &db), SQLITE_OK);
        // Row 2 is the parent that makes the new key appear as HKCU\Deep. Each later row hangs
        // under the one before it: 100001 under 100000, and so on to 120000 under 119999. One
        // transaction around the inserts spares a separate commit for each of them.
        std::string sql =
            "BEGIN; INSERT INTO reg_keys(id, parent, name, lname) VALUES (100000, 2, 'Deep', 'deep');";
        for (int i = 1; i <= kLevels; ++i)
            sql += "INSERT INTO reg_keys(id, parent, name, lname) VALUES (" + std::to_string(100000 + i) +
                   ", " + std::to_string(100000 + i - 1) + ", 'a', 'a');";
        sql += "COMMIT;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before the program is started, so this connection cannot stand in the way of its
        // work on the same file.
        sqlite3_close(db);
    }
    Outcome status = run({"status"});
    EXPECT_EQ(status.status, 0);
    // One for Deep itself plus the 20000 levels below it.
    EXPECT_EQ(keyCount(status.out), before + 1 + kLevels) << status.out;
    EXPECT_EQ(run({"reg", "delete", "HKCU\\Deep", "--tree"}).status, 0);
    EXPECT_EQ(run({"reg", "query", "HKCU\\Deep"}).status, 1);
}

TEST_F(MachineProgram, ExportWritesKeysAndValuesAsARegFile) {
    struct Case {
        std::vector<std::vector<std::string>> sets;
        const char* key;
        const char* file;
    };
    // The first case shows the plain rules: a key without values still gets its heading,
    // backslashes and quotes are escaped, and 10 becomes 0000000a. In the second, a line break is
    // written as %0a in a key name and \x0a in a value name, and % itself becomes %25 so that it
    // cannot be mistaken for an escape. Text with a line break is written as bytes: "d", 0d, 0a,
    // "[X]" and the closing zero.
    const Case cases[] = {
        {{{"HKCU\\Software\\Veltrona\\Arcus 12", "Path", "sz", "C:\\a \"b\""},
          {"HKCU\\Software\\Veltrona\\Arcus 12\\ControlPanel", "Level", "dword", "10"}},
         "HKCU\\Software\\Veltrona",
         "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Veltrona]\n\n"
         "[HKEY_CURRENT_USER\\Software\\Veltrona\\Arcus 12]\n"
         "\"Path\"=\"C:\\\\a \\\"b\\\"\"\n\n"
         "[HKEY_CURRENT_USER\\Software\\Veltrona\\Arcus 12\\ControlPanel]\n"
         "\"Level\"=dword:0000000a\n\n"},
        // A line break in a name or a string must not let the rest pass for a section of its own.
        {{{"HKCU\\Software\\Sec\\50%\n[HKEY_LOCAL_MACHINE", "v\n[HKEY_LOCAL_MACHINE\\N]", "sz", "d\r\n[X]"}},
         "HKCU\\Software\\Sec",
         "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Sec]\n\n"
         "[HKEY_CURRENT_USER\\Software\\Sec\\50%25%0a[HKEY_LOCAL_MACHINE]\n"
         "\"v\\x0a[HKEY_LOCAL_MACHINE\\\\N]\"=hex(1):64,0d,0a,5b,58,5d,00\n\n"},
    };
    for (const auto& c : cases) {
        for (const auto& set : c.sets) {
            std::vector<std::string> args{"reg", "set"};
            args.insert(args.end(), set.begin(), set.end());
            ASSERT_EQ(run(args).status, 0) << c.key;
        }
        Outcome out = run({"reg", "export", c.key});
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.out, c.file);
    }
}

TEST_F(MachineProgram, ScriptedAnswersReachBoxesAndBoxesAreListed) {
    // The answer is stored on the machine, and the box shown next by this process takes it.
    ASSERT_EQ(run({"messages", "--answer", "no"}).status, 0);
    EXPECT_EQ(platform::showMessageBox(0, "Save?\nNow", "Setup",
                                       platform::mb::kYesNo | platform::mb::kIconQuestion),
              platform::MessageBoxAnswer::No);
    Outcome list = run({"messages"});
    EXPECT_EQ(list.status, 0);
    // The sequence number is read from the record rather than assumed. The line break in the text
    // is printed as a backslash and an n, which keeps a box on one line of the tab-separated list.
    auto sequence = std::to_string(platform::recordedMessageBoxes().at(0).sequence);
    EXPECT_EQ(list.out, sequence + "\tquestion\tyesno\tno\tSetup\tSave?\\nNow\n");
    EXPECT_EQ(run({"messages", "--clear"}).status, 0);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    EXPECT_EQ(run({"messages", "--answer", "maybe"}).status, 2);
}

TEST_F(MachineProgram, InitRefusesAnExistingMachineAndOthersRefuseAFolderThatIsNone) {
    EXPECT_EQ(run({"init"}).status, 2);
    std::string elsewhere = m_machine.folder().string() + "/not-a-machine";
    // The same folder is refused by status and then accepted by init, so only init may start from
    // a folder that is not yet a machine.
    EXPECT_EQ(run({"--machine", elsewhere, "status"}, false).status, 2);
    EXPECT_EQ(run({"--machine", elsewhere, "init", "--os", "95"}, false).status, 0);
    Outcome status = run({"--machine", elsewhere, "status"}, false);
    EXPECT_EQ(status.status, 0);
    EXPECT_NE(status.out.find("Windows 95, version 4.0, build 950"), std::string::npos) << status.out;
    EXPECT_EQ(run({"init", "--os", "os2"}).status, 2);
}

TEST_F(MachineProgram, InitLaysDownWindowsWithItsDriversUnlessBare) {
    for (bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare" : "installed");
        std::filesystem::path folder = m_machine.folder() / (bare ? "bare" : "installed");
        std::vector<std::string> args{"--machine", folder.string(), "init"};
        if (bare)
            args.push_back("--bare");
        Outcome made = run(args, false);
        ASSERT_EQ(made.status, 0);
        // A find result of 0 means that the output begins with these words, which must hold for
        // the bare machine and not for the other.
        EXPECT_EQ(made.out.find("Created a bare machine") == 0, bare);
        std::filesystem::path windows = folder / "drive_c" / "WINDOWS";
        EXPECT_TRUE(std::filesystem::exists(windows / "SYSTEM32" / "Regsvr32.exe"));
        EXPECT_TRUE(std::filesystem::exists(windows / "SYSTEM32" / "riaaeq.dll")); // an outside component
        // The driver files are what tells the two kinds apart; the two files checked above are
        // present in both.
        EXPECT_EQ(std::filesystem::exists(windows / "INF" / "ARCUS12U.inf"), !bare);
        EXPECT_EQ(std::filesystem::exists(windows / "INF" / "kbx3up.inf"), !bare);
        EXPECT_EQ(std::filesystem::exists(windows / "SYSTEM32" / "DRIVERS" / "ARCUS12U.sys"), !bare);
    }
}

TEST_F(MachineProgram, RebootDoesWhatWaitsForTheRestart) {
    // The folder is made through its host path under drive_c and then named by its Windows path,
    // C:\Leaving, in the call below.
    std::filesystem::create_directories(m_machine.folder() / "drive_c" / "Leaving");
    // The call only queues the work: status counts one waiting operation, and the folder goes when
    // the reboot command runs.
    ASSERT_TRUE(platform::moveFileEx("C:\\Leaving", "", platform::MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_TRUE(
        contains(run({"status"}).out, "Restart:          none asked, 1 file operations waiting for it"));
    Outcome reboot = run({"reboot"});
    EXPECT_EQ(reboot.status, 0);
    EXPECT_TRUE(contains(reboot.out, "delete C:\\Leaving: done")) << reboot.out;
    EXPECT_FALSE(std::filesystem::exists(m_machine.folder() / "drive_c" / "Leaving"));
}

} // namespace

TEST_F(MachineProgram, LocaleIsShownAndSetByNameOrIdForEveryProgram) {
    EXPECT_EQ(run({"locale"}).out, "00000409  en-US\n");
    EXPECT_EQ(run({"locale", "de-ch"}).status, 0);
    // This process was already running when the program changed the locale, and it sees the new
    // value here and again below, so the setting cannot be read once and kept.
    EXPECT_EQ(platform::getUserDefaultLCID(), 0x0807u);
    EXPECT_EQ(run({"locale", "0x0816"}).status, 0);
    EXPECT_EQ(run({"locale"}).out, "00000816  pt-PT\n");
    // Ids are read as hexadecimal with or without 0x, so 0416 means 0x0416 and not decimal 416.
    EXPECT_EQ(run({"locale", "0416"}).status, 0);
    EXPECT_EQ(platform::getUserDefaultLCID(), 0x0416u);
    // The last entry has nine hex digits and does not fit in 32 bits; cutting it down to size
    // would let it pass as another id. After a refusal the earlier locale must still be in force.
    for (const char* bad : {"klingon", "0", "fr-FR-x", "1FFFFFFFF"}) {
        EXPECT_EQ(run({"locale", bad}).status, 2) << bad;
        EXPECT_EQ(platform::getUserDefaultLCID(), 0x0416u) << bad;
    }
}

namespace {

TEST_F(MachineProgram, InstallsAndRemovesTheRiaaFilter) {
    const std::string server = "CLSID\\{7C3E91A4-52D0-4B6F-8E17-2A94C5603DB8}\\InprocServer32";
    // Gives the path registered for the filter's server, or an empty string when its key cannot be
    // opened, which is how the test recognises a removed filter.
    auto registeredPath = [&]() -> std::string {
        Key key = nullptr;
        if (openKey(HKEY_CLASSES_ROOT, server, &key) != kSuccess)
            return "";
        char path[260] = {};
        // One byte less than the zero-filled buffer, so the text is terminated even if the stored
        // value fills the space offered.
        std::uint32_t size = sizeof path - 1;
        ValueType type = ValueType::None;
        queryValue(key, "", &type, path, &size);
        closeKey(key);
        return path;
    };
    const auto file = m_machine.machine().driveC() / "WINDOWS" / "SYSTEM32" / "riaaeq.dll";
    ASSERT_EQ(run({"filter", "install", "riaa"}).status, 0);
    EXPECT_EQ(registeredPath(), "C:\\WINDOWS\\system32\\riaaeq.dll");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The second round removes a filter that is already gone, which must succeed as well.
    for (int twice = 0; twice < 2; ++twice) {
        ASSERT_EQ(run({"filter", "remove", "riaa"}).status, 0);
        EXPECT_EQ(registeredPath(), "");
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(run({"filter", "install", "equaliser"}).status, 2);
    EXPECT_EQ(run({"filter"}).status, 2);
}

} // namespace
