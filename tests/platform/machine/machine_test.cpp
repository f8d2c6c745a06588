/*
 * Makes machines in temporary folders, opens them again and checks what they hold, mostly through
 * the registry functions. Those functions take no machine: they work on the current one, so a test
 * that opens a machine itself hands it to Machine::setCurrent before the first registry call and
 * clears it at the end, while TempMachine does for the tests that need only a fresh machine. Two
 * tests close the machine and edit registry.db directly with SQLite, to see what the next open
 * makes of older lookup names. The last tests cover the named Windows versions, the stored version
 * setting and the choice of machine folder from the command line.
 */
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Machine;
using platform::OsVersion;

namespace {

// Replaces the file's whole content, and an empty string leaves an empty file. The parent folder
// must exist already, as the stream does not create it.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Owns a folder that goes away with the object, along with everything a test put in it, so it must
// outlive the machines opened inside.
class TempFolder {
public:
    TempFolder() : m_path(arcus_test::makeTempFolder("arcus12-folder")) {}
    ~TempFolder() {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(Machine, FolderThatIsNotAMachineSaysHowToMakeOne) {
    TempFolder temp;
    fs::create_directories(temp.path() / "empty");
    fs::create_directories(temp.path() / "other");
    // An empty file where the registry should be is no machine either.
    writeFile(temp.path() / "other" / "registry.db", "");
    // "missing" is never created, so the three names cover no folder, a folder without a registry
    // and a folder with an empty one.
    for (const char* name : {"missing", "empty", "other"}) {
        auto opened = Machine::open(temp.path() / name);
        ASSERT_TRUE(opened.isError()) << name;
        EXPECT_TRUE(contains(opened.error().message(), (temp.path() / name).string()))
            << opened.error().message();
        EXPECT_TRUE(contains(opened.error().message(), " init")) << opened.error().message();
    }
}

TEST(Machine, DamagedDatabaseIsReportedWithItsFileAndKeptAsItIs) {
    TempFolder temp;
    fs::path folder = temp.path() / "m";
    // The result is a temporary, so the machine it holds is gone by the end of this statement and
    // the files can be replaced below.
    ASSERT_FALSE(Machine::create(folder, OsVersion{}, false).isError());
    fs::path file = folder / "registry.db";
    // The write-ahead log and its index belong to the old database. Removing them leaves only the
    // garbage for SQLite to find; remove does not fail if they are already gone.
    fs::remove(folder / "registry.db-wal");
    fs::remove(folder / "registry.db-shm");
    // A SQLite database starts with a fixed header text, which this repeated byte cannot match.
    std::string garbage(8192, '\x5A');
    writeFile(file, garbage);

    auto opened = Machine::open(folder);
    ASSERT_TRUE(opened.isError());
    EXPECT_TRUE(contains(opened.error().message(), file.string())) << opened.error().message();
    // Neither open nor a refused create may replace the user's file.
    EXPECT_TRUE(Machine::create(folder, OsVersion{}, false).isError());
    // Stream buffer iterators take every byte as it is, without skipping white space, so the
    // comparison covers the whole file.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST(Machine, CreateRefusesAnExistingMachineUnlessForced) {
    TempFolder temp;
    fs::path folder = temp.path() / "m";
    {
        auto first = Machine::create(folder, OsVersion{}, false);
        ASSERT_FALSE(first.isError()) << first.error().message();
        Machine::setCurrent(first.releaseValue());
        platform::registry::Key key = nullptr;
        // This key marks the first machine: it must be gone after the forced create.
        ASSERT_EQ(platform::registry::createKey(platform::registry::HKEY_CURRENT_USER, "Software\\Old", &key),
                  0);
        platform::registry::closeKey(key);
        // Clears the current machine before the folder is used again by the two creates below.
        Machine::setCurrent(nullptr);
    }
    auto refused = Machine::create(folder, OsVersion{}, false);
    ASSERT_TRUE(refused.isError());
    EXPECT_TRUE(contains(refused.error().message(), "--force"));

    // The release differs from the first machine's as well, so the platform id of 1 shows that the
    // new version was stored and not the old one kept.
    auto fresh = Machine::create(folder, OsVersion::named("98").value(), true);
    ASSERT_FALSE(fresh.isError()) << fresh.error().message();
    EXPECT_EQ(fresh.value()->osVersion().platformId, 1u);
    Machine::setCurrent(fresh.releaseValue());
    platform::registry::Key key = nullptr;
    // Not finding the key proves that the forced create started with a new registry and did not
    // reuse the old one.
    EXPECT_EQ(platform::registry::openKey(platform::registry::HKEY_CURRENT_USER, "Software\\Old", &key),
              platform::registry::kFileNotFound);
    Machine::setCurrent(nullptr);
}

TEST(Machine, FreshMachineHasTheWindowsFoldersAndStandardKeys) {
    arcus_test::TempMachine temp;
    fs::path c = temp.machine().driveC();
    for (const char* sub : {"WINDOWS", "WINDOWS/SYSTEM32", "WINDOWS/SYSTEM32/DRIVERS", "WINDOWS/INF",
                            "WINDOWS/TEMP", "Program Files"})
        EXPECT_TRUE(fs::is_directory(c / sub)) << sub;
    // The machine reports an absolute path even if it was given a relative folder, hence
    // fs::absolute on the expected side.
    EXPECT_EQ(temp.machine().registryFile(), fs::absolute(temp.folder()) / "registry.db");
    for (const char* path : {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "SOFTWARE\\Classes"}) {
        platform::registry::Key key = nullptr;
        EXPECT_EQ(platform::registry::openKey(platform::registry::HKEY_LOCAL_MACHINE, path, &key), 0) << path;
        platform::registry::closeKey(key);
    }
}

// Reads a text value of the current machine. A missing key and an unreadable value give different
// texts, so a failed comparison shows which step went wrong, and a test can expect a missing key
// by name.
std::string textValue(platform::registry::Key root, const char* path, const char* name) {
    namespace reg = platform::registry;
    reg::Key key = nullptr;
    if (reg::openKey(root, path, &key) != reg::kSuccess)
        return "(no key)";
    char text[64] = {};
    // One byte less than the buffer is offered. As the buffer starts zeroed, the text is
    // terminated even if the stored data is not.
    std::uint32_t size = sizeof text - 1;
    reg::Status status = reg::queryValue(key, name, nullptr, text, &size);
    reg::closeKey(key);
    return status == reg::kSuccess ? std::string(text) : "(no value)";
}

TEST(Machine, FreshUserHasTheReleasesDirectXTheSoundMapperAndEnglish) {
    namespace reg = platform::registry;
    // Windows 95 has no DirectX key at all, so its expected text is the one textValue returns for
    // a key that does not open.
    const std::pair<const char*, const char*> releases[] = {
        {"xp", "4.09.00.0904"}, {"2000", "4.07.00.0700"}, {"nt4", "4.03.00.1096"},
        {"me", "4.07.01.0000"}, {"98", "4.06.02.0436"},   {"95", "(no key)"},
    };
    for (const auto& [name, directX] : releases) {
        SCOPED_TRACE(name);
        // Each release gets its own machine, which textValue then reads as the current one.
        arcus_test::TempMachine temp(OsVersion::named(name).value());
        EXPECT_EQ(textValue(reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\DirectX", "Version"), directX);
        const char* mapper = "Software\\Microsoft\\Multimedia\\Sound Mapper";
        EXPECT_EQ(textValue(reg::HKEY_CURRENT_USER, mapper, "Playback"), "Onboard Audio");
        EXPECT_EQ(textValue(reg::HKEY_CURRENT_USER, mapper, "Record"), "Onboard Audio");
        EXPECT_EQ(textValue(reg::HKEY_CURRENT_USER, "Control Panel\\International", "Locale"), "00000409");
    }
}

// The rows are written as an older registry would have them, and opening the machine must rebuild
// the lookup names from the real ones.
TEST(Machine, RegistryNamedBeforeCaseFoldedBeyondAsciiStillFindsEveryName) {
    TempFolder temp;
    fs::path folder = temp.path() / "m";
    ASSERT_FALSE(Machine::create(folder, OsVersion{}, false).isError());
    {
        // Lookup names as they used to be kept: only ASCII letters lower-cased. The twins were two
        // names then and are one now.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "registry.db").c_str(), &db), SQLITE_OK);
        // Without the 'names' row the registry counts as one from before the wider folding. Parent
        // 2 is the current user's root, as the lookups below confirm. The old folding turned
        // 'Größe' into 'größe' but left 'Öl' alone, so 'Öl' and 'öl' had different lookup names.
        // The value is a little-endian number of type 4: 07 00 00 00 reads as 7.
        const char* old = R"(
            DELETE FROM machine WHERE name = 'names';
            INSERT INTO reg_keys(id, parent, name, lname) VALUES (50, 2, 'ärger', 'ärger');
            INSERT INTO reg_values(key, name, lname, type, data) VALUES (50, 'Größe', 'größe', 4, x'07000000');
            INSERT INTO reg_keys(id, parent, name, lname) VALUES (51, 2, 'Öl', 'Öl');
            INSERT INTO reg_keys(id, parent, name, lname) VALUES (52, 2, 'öl', 'öl');)";
        // A clash with an id the fresh registry already uses would make an insert fail, and this
        // check would show it.
        EXPECT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    auto opened = Machine::open(folder);
    ASSERT_FALSE(opened.isError()) << opened.error().message();
    Machine::setCurrent(opened.releaseValue());
    using namespace platform::registry;
    Key key = nullptr;
    // The stored name is 'ärger', so this finds the key only if case is folded beyond ASCII.
    ASSERT_EQ(openKey(HKEY_CURRENT_USER, "ÄRGER", &key), kSuccess);
    std::uint32_t value = 0, size = 4;
    EXPECT_EQ(queryValue(key, "GRÖßE", nullptr, &value, &size), kSuccess);
    EXPECT_EQ(value, 7u);
    closeKey(key);
    std::vector<std::string> names;
    char name[16];
    // The size goes in as the buffer's capacity and may come back as the name's length, so it is
    // reset for each key. Otherwise a short name could leave too little room for the next one.
    for (std::uint32_t i = 0, n = sizeof name; enumKey(HKEY_CURRENT_USER, i, name, &n) == kSuccess;
         ++i, n = sizeof name)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Control Panel", "Software", "ärger", "Öl", "öl"}))
        << "no twin is lost";
    // Both twins answer to this spelling now. The test asks only that one of them opens, not
    // which.
    ASSERT_EQ(openKey(HKEY_CURRENT_USER, "öL", &key), kSuccess);
    closeKey(key);
    Machine::setCurrent(nullptr);
}

TEST(Machine, RegistryFoldedByEveryUpperCaseIsRefoldedByWindowsTable) {
    TempFolder temp;
    fs::path folder = temp.path() / "m";
    ASSERT_FALSE(Machine::create(folder, OsVersion{}, false).isError());
    {
        // "ı" was folded with "I" then; in Windows' table it has no upper case of its own.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "registry.db").c_str(), &db), SQLITE_OK);
        // Here the marker row stays but names the earlier folding, so the open must look at its
        // value and not just at whether it is there.
        const char* old = R"(
            UPDATE machine SET value = 'utf8-upper' WHERE name = 'names';
            INSERT INTO reg_keys(id, parent, name, lname) VALUES (50, 2, 'ı', 'i');)";
        EXPECT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    auto opened = Machine::open(folder);
    ASSERT_FALSE(opened.isError()) << opened.error().message();
    Machine::setCurrent(opened.releaseValue());
    using namespace platform::registry;
    Key key = nullptr;
    ASSERT_EQ(openKey(HKEY_CURRENT_USER, "ı", &key), kSuccess);
    closeKey(key);
    // The stored lookup name 'i' would have matched "I". Not finding it shows that the row was
    // folded again, and the lookup before it shows that the key itself was kept.
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, "I", &key), kFileNotFound);
    Machine::setCurrent(nullptr);
}

TEST(OsVersion, NamedVersionsAndTheirNames) {
    struct Case {
        const char* name;
        std::uint32_t platformId, major, minor, build;
        const char* display;
    };
    // Platform id 2 stands for the NT line and 1 for the Windows 95 line. That id is needed to
    // tell nt4 from 95, as both are version 4.0.
    const Case cases[] = {
        {"xp", 2, 5, 1, 2600, "Windows XP"},      {"2000", 2, 5, 0, 2195, "Windows 2000"},
        {"nt4", 2, 4, 0, 1381, "Windows NT 4.0"}, {"me", 1, 4, 90, 3000, "Windows Me"},
        {"98", 1, 4, 10, 2222, "Windows 98"},     {"95", 1, 4, 0, 950, "Windows 95"},
    };
    for (const auto& c : cases) {
        auto os = OsVersion::named(c.name);
        ASSERT_FALSE(os.isError()) << c.name;
        EXPECT_EQ(os.value().platformId, c.platformId) << c.name;
        EXPECT_EQ(os.value().major, c.major) << c.name;
        EXPECT_EQ(os.value().minor, c.minor) << c.name;
        EXPECT_EQ(os.value().build, c.build) << c.name;
        EXPECT_EQ(os.value().displayName(), c.display) << c.name;
    }
    EXPECT_TRUE(OsVersion::named("vista").isError());
    // Release names are matched with their letter case, so only the lower-case spelling is
    // accepted.
    EXPECT_TRUE(OsVersion::named("XP").isError());
    // A default version is XP with Service Pack 2, which is what the tests get when they create a
    // machine with OsVersion{}.
    OsVersion defaults;
    EXPECT_EQ(defaults.displayName(), "Windows XP");
    EXPECT_EQ(defaults.servicePack, "Service Pack 2");
}

TEST(OsVersion, IsASettingOfTheMachineThatLasts) {
    arcus_test::TempMachine temp(OsVersion::named("nt4").value());
    EXPECT_EQ(temp.machine().osVersion().major, 4u);
    // This starts from the XP defaults, so the nt4 machine changes its whole version and not only
    // the two fields set here.
    OsVersion custom;
    custom.build = 2599;
    custom.servicePack = "Service Pack 1a";
    ASSERT_FALSE(temp.machine().setOsVersion(custom).isError());
    // The first machine is still open at this point, so the setting must have reached the database
    // when setOsVersion returned, not when the machine closes.
    auto reopened = Machine::open(temp.folder());
    ASSERT_FALSE(reopened.isError());
    EXPECT_EQ(reopened.value()->osVersion().build, 2599u);
    EXPECT_EQ(reopened.value()->osVersion().servicePack, "Service Pack 1a");
}

TEST(MachineCommandLine, MachineOptionIsTakenOutOfTheArguments) {
    // The arguments are arrays and not literals because argv takes pointers to writable
    // characters.
    char prog[] = "prog", opt[] = "--machine", dir[] = "/tmp/m1", other[] = "-x", eq[] = "--machine=/tmp/m2";
    char* argv[] = {prog, other, opt, dir, nullptr};
    int argc = 4;
    // The option and its folder are both removed and the rest moves up: four arguments become two,
    // and the closing null pointer moves from index 4 to index 2.
    EXPECT_EQ(Machine::folderFromCommandLine(argc, argv), fs::path("/tmp/m1"));
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "-x");
    EXPECT_EQ(argv[2], nullptr);

    char* argv2[] = {prog, eq, nullptr};
    argc = 2;
    // Written with an equals sign, the option is a single argument, so the count drops by one
    // only.
    EXPECT_EQ(Machine::folderFromCommandLine(argc, argv2), fs::path("/tmp/m2"));
    EXPECT_EQ(argc, 1);

    char* argv3[] = {prog, nullptr};
    argc = 1;
    ::setenv("ARCUS12_MACHINE", "/tmp/from-env", 1);
    // Without the option, the environment variable names the folder.
    EXPECT_EQ(Machine::folderFromCommandLine(argc, argv3), fs::path("/tmp/from-env"));
    ::unsetenv("ARCUS12_MACHINE");
    // With neither option nor variable, the relative folder "machine" is the default. The variable
    // must be unset first, or it would win again.
    EXPECT_EQ(Machine::folderFromCommandLine(argc, argv3), fs::path("machine"));
}

} // namespace
