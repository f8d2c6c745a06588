/*
 * Exercises file calls on a temporary machine whose drives are folders of the host. The tests
 * prepare and inspect files directly on the host, while the calls under test use Windows paths and
 * go through the platform's rules for attributes, sharing and paths. Most failures are checked as
 * a pair, the refused result and the last error, with the error cleared first in the table-driven
 * tests. Deletions put off until restart are recorded first and carried out when the test restarts
 * the machine.
 */
#include "platform/files/files.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/files/copyfault.h"
#include "platform/files/findfile.h"
#include "platform/files/pendingmoves.h"
#include "platform/process/restart.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class FilesTest : public ::testing::Test {
protected:
    fs::path host(const std::string& windowsPath) { return machine.machine().hostPath(windowsPath).value(); }
    // Writes on the host directly, past the platform's attribute and sharing checks, so a test can
    // set up a file whatever rules are in force.
    void put(const std::string& windowsPath, const std::string& bytes) {
        std::ofstream(host(windowsPath), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string contents(const std::string& windowsPath) {
        std::ifstream in(host(windowsPath), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(host(folder)))
            names.push_back(entry.path().filename().string());
        // The directory iterator promises no order; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    Handle open(const std::string& path, std::uint32_t access, std::uint32_t share,
                std::uint32_t disposition = OPEN_EXISTING) {
        return createFile(path, access, share, disposition, FILE_ATTRIBUTE_NORMAL);
    }

    arcus_test::TempMachine machine;
};

// The attribute is the machine's, so it holds although the tests run as any user, root included.
TEST_F(FilesTest, ReadOnlyFilesCannotBeChangedUntilTheAttributeIsCleared) {
    put("C:\\ro.txt", "kept");
    put("C:\\other.txt", "other");
    ASSERT_TRUE(setFileAttributes("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(getFileAttributes("C:\\RO.TXT"), FILE_ATTRIBUTE_READONLY);
    struct Case {
        const char* what;
        std::function<bool()> attempt;
    };
    // Truncating is refused although the handle asks for reading alone, because the disposition
    // itself changes the file.
    const Case refused[] = {
        {"open for writing", [&] { return open("C:\\ro.txt", GENERIC_WRITE, 0) != INVALID_HANDLE_VALUE; }},
        {"truncate",
         [&] { return open("C:\\ro.txt", GENERIC_READ, 0, TRUNCATE_EXISTING) != INVALID_HANDLE_VALUE; }},
        {"delete", [&] { return deleteFile("C:\\ro.txt"); }},
        {"copy onto", [&] { return copyFile("C:\\other.txt", "C:\\ro.txt", false); }},
        {"move onto", [&] { return moveFileEx("C:\\other.txt", "C:\\ro.txt", MOVEFILE_REPLACE_EXISTING); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Cleared so that a code left by an earlier attempt cannot pass for this one's.
        setLastError(0);
        EXPECT_FALSE(c.attempt());
        EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(contents("C:\\ro.txt"), "kept");
    // A copy keeps the attribute; renaming is allowed; clearing the attribute allows deletion.
    ASSERT_TRUE(copyFile("C:\\ro.txt", "C:\\copy.txt", true));
    EXPECT_EQ(getFileAttributes("C:\\copy.txt"), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(moveFile("C:\\ro.txt", "C:\\renamed.txt"));
    EXPECT_FALSE(deleteFile("C:\\renamed.txt"));
    ASSERT_TRUE(setFileAttributes("C:\\renamed.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(getFileAttributes("C:\\renamed.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(deleteFile("C:\\renamed.txt"));
}

TEST_F(FilesTest, SharingDecidesWhoElseMayOpenDeleteOrOverwrite) {
    constexpr std::uint32_t R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE,
                            SD = FILE_SHARE_DELETE;
    struct Case {
        std::uint32_t access, share;     // the first open, held
        std::uint32_t access2, share2;   // a second open
        bool opens, deletes, overwrites; // what the second open, a deletion and a copy onto the file do
    };
    // Two opens go together when each one's access is covered by what the other shares. In the
    // second row the newcomer wants to write but the holder shares reading alone, so it is
    // refused; in the fifth the newcomer shares writing, yet the holder shares nothing. Deletion
    // depends on the holder sharing deletion. A copy onto the file is refused even where the
    // holder shares writing, as in the third and seventh rows.
    const Case cases[] = {
        {R, SR, R, SR, true, false, false},
        {R, SR, W, SR | SW, false, false, false},
        {R, SR | SW, W, SR | SW, true, false, false},
        {R, SR | SD, R, SR, true, true, false}, // a loaded module's way: renamed or deleted, not overwritten
        {W, 0, R, SR | SW, false, false, false},
        {R, 0, R, SR, false, false, false},
        {R | W, SR | SW | SD, R | W, SR | SW, true, true, false},
        {0, 0, R | W, 0, true, true, true}, // attributes only: neither counts nor is counted
    };
    put("C:\\other.txt", "new");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.access << "/" << c.share << " then " << c.access2 << "/" << c.share2);
        put("C:\\shared.txt", "old");
        Handle first = open("C:\\shared.txt", c.access, c.share);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        setLastError(0);
        // The other spelling shows that sharing is tracked by file and not by the text of the
        // path.
        Handle second = open("C:\\Shared.TXT", c.access2, c.share2);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens);
        if (second != INVALID_HANDLE_VALUE) {
            // Closed at once, so the copy and the deletion below meet the first handle alone.
            closeHandle(second);
        } else {
            EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
        }
        // The copy has to come before the deletion, which removes the file in some rows.
        EXPECT_EQ(copyFile("C:\\other.txt", "C:\\shared.txt", false), c.overwrites);
        bool deleted = deleteFile("C:\\shared.txt");
        EXPECT_EQ(deleted, c.deletes);
        if (!deleted) {
            EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
        }
        closeHandle(first);
        // Once closed, nothing holds the file any more.
        put("C:\\shared.txt", "old");
        EXPECT_TRUE(deleteFile("C:\\shared.txt"));
    }
}

TEST_F(FilesTest, ACopyThatFailsMidwayLeavesTheTargetAsItWas) {
    put("C:\\source.bin", std::string(200000, 'n'));
    put("C:\\WINDOWS\\target.bin", "the old file");
    // Taken before the fault, so a leftover temporary file would show as an extra name.
    auto before = entries("C:\\WINDOWS");
    // The fault is set for 70000 while the source has 200000 bytes, so the copy cannot complete.
    // The target is named in another case here than in the copy, and the fault still has to find
    // it.
    injectCopyFault("C:\\windows\\TARGET.bin", 70000);
    setLastError(0);
    EXPECT_FALSE(copyFile("C:\\source.bin", "C:\\WINDOWS\\target.bin", false));
    EXPECT_EQ(lastError(), ERROR_DISK_FULL);
    EXPECT_EQ(contents("C:\\WINDOWS\\target.bin"), "the old file");
    EXPECT_EQ(entries("C:\\WINDOWS"), before) << "nothing half-written is left behind";
    // The fault was for one copy only.
    EXPECT_TRUE(copyFile("C:\\source.bin", "C:\\WINDOWS\\target.bin", false));
    EXPECT_EQ(contents("C:\\WINDOWS\\target.bin").size(), 200000u);
}

TEST_F(FilesTest, FailuresSayWhyAsTheSystemDoes) {
    put("C:\\file.txt", "x");
    put("C:\\WINDOWS\\TEMP\\inside.txt", "x");
    struct Case {
        const char* what;
        std::function<bool()> attempt;
        std::uint32_t error;
    };
    // A missing last name gives "file not found", a missing folder or drive "path not found". An
    // existing target has two codes: copying and CREATE_NEW report "file exists", moving and
    // creating a folder report "already exists". The file put into TEMP is what makes that folder
    // refuse removal. The cases share their files, so a case that wrongly succeeded could upset
    // later ones.
    const Case cases[] = {
        {"copy a missing file", [] { return copyFile("C:\\missing.txt", "C:\\new.txt", false); },
         ERROR_FILE_NOT_FOUND},
        {"copy into a missing folder", [] { return copyFile("C:\\file.txt", "C:\\no\\new.txt", false); },
         ERROR_PATH_NOT_FOUND},
        {"copy onto a file, refused", [] { return copyFile("C:\\file.txt", "C:\\file.txt", true); },
         ERROR_FILE_EXISTS},
        {"move onto a file", [] { return moveFile("C:\\file.txt", "C:\\WINDOWS\\TEMP\\inside.txt"); },
         ERROR_ALREADY_EXISTS},
        {"delete a missing file", [] { return deleteFile("C:\\missing.txt"); }, ERROR_FILE_NOT_FOUND},
        {"delete in a missing folder", [] { return deleteFile("C:\\no\\file.txt"); }, ERROR_PATH_NOT_FOUND},
        {"delete a folder", [] { return deleteFile("C:\\WINDOWS\\TEMP"); }, ERROR_ACCESS_DENIED},
        {"create an existing folder", [] { return createDirectory("C:\\WINDOWS"); }, ERROR_ALREADY_EXISTS},
        {"create in a missing folder", [] { return createDirectory("C:\\no\\sub"); }, ERROR_PATH_NOT_FOUND},
        {"remove a folder that holds a file", [] { return removeDirectory("C:\\WINDOWS\\TEMP"); },
         ERROR_DIR_NOT_EMPTY},
        {"remove a file as a folder", [] { return removeDirectory("C:\\file.txt"); }, ERROR_DIRECTORY},
        {"open a missing file",
         [] {
             return createFile("C:\\missing.txt", GENERIC_READ, 0, OPEN_EXISTING, 0) != INVALID_HANDLE_VALUE;
         },
         ERROR_FILE_NOT_FOUND},
        {"create a new file over one",
         [] { return createFile("C:\\file.txt", GENERIC_WRITE, 0, CREATE_NEW, 0) != INVALID_HANDLE_VALUE; },
         ERROR_FILE_EXISTS},
        {"a drive the machine lacks", [] { return deleteFile("D:\\file.txt"); }, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setLastError(0);
        EXPECT_FALSE(c.attempt());
        EXPECT_EQ(lastError(), c.error);
    }
    EXPECT_EQ(getFileAttributes("C:\\missing.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(getFileAttributes("C:\\WINDOWS"), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FilesTest, FilesWrittenThroughHandlesReadBack) {
    Handle file = open("C:\\WINDOWS\\TEMP\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::uint32_t written = 0;
    ASSERT_TRUE(writeFile(file, "abcdef", 6, &written));
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(getFileSize(file), 6u);
    closeHandle(file);
    file = open("C:\\WINDOWS\\TEMP\\data.bin", GENERIC_READ, FILE_SHARE_READ);
    char buffer[16] = {};
    std::uint32_t read = 0;
    // Asking for 16 bytes of a 6-byte file succeeds with a short count, and the string is built
    // from that count.
    ASSERT_TRUE(readFile(file, buffer, sizeof buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "abcdef");
    EXPECT_FALSE(writeFile(file, "x", 1, &written)) << "opened for reading only";
    EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
    closeHandle(file);
    // CREATE_ALWAYS over an existing file empties it and says it existed.
    file = open("C:\\WINDOWS\\TEMP\\data.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    // The open succeeds and still sets the last error, so success has to be judged by the handle.
    EXPECT_EQ(lastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(getFileSize(file), 0u);
    closeHandle(file);
}

TEST_F(FilesTest, TemporaryNamesAreNewEmptyFilesWithThePrefix) {
    std::string first, second;
    // With number 0 the call picks a number and creates the file, which keeps the second name from
    // repeating the first. The second folder ends in a backslash, and the name must not get
    // another one.
    ASSERT_NE(getTempFileName("C:\\WINDOWS\\TEMP", "~kzxyz", 0, first), 0u);
    ASSERT_NE(getTempFileName("C:\\WINDOWS\\TEMP\\", "~kz", 0, second), 0u);
    EXPECT_NE(first, second);
    for (const auto& name : {first, second}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("C:\\WINDOWS\\TEMP\\~kz", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
        EXPECT_EQ(name.find("xyz"), std::string::npos) << "three characters of the prefix";
        EXPECT_EQ(contents(name), "");
    }
    std::string name;
    // A given number is written in hexadecimal and returned as it is.
    EXPECT_EQ(getTempFileName("C:\\WINDOWS\\TEMP", "~kz", 0x1234, name), 0x1234u);
    EXPECT_EQ(name, "C:\\WINDOWS\\TEMP\\~kz1234.TMP");
    EXPECT_EQ(getFileAttributes(name), INVALID_FILE_ATTRIBUTES) << "a given number makes no file";
    // Here a missing folder gives ERROR_DIRECTORY, not the "path not found" of the other calls.
    EXPECT_EQ(getTempFileName("C:\\missing", "~kz", 0, name), 0u);
    EXPECT_EQ(lastError(), ERROR_DIRECTORY);
}

TEST_F(FilesTest, FindingFilesMatchesWildcardsInAnyCaseInNameOrder) {
    // Two of these match oem*.inf. The .pnf file has the wrong ending, other.inf the wrong start,
    // and oem3.inf.bak goes on after the pattern is used up. OEM10 comes before oem2 because names
    // are compared as text, not by their numbers.
    for (const char* name : {"oem2.inf", "OEM10.INF", "oem1.pnf", "other.inf", "oem3.inf.bak"})
        put(std::string("C:\\WINDOWS\\INF\\") + name, "x");
    std::vector<std::string> found;
    FindData data;
    Handle search = findFirstFile("C:\\windows\\inf\\oem*.inf", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The first call has already filled data with a match, so it is stored before stepping.
    do
        found.push_back(data.fileName);
    while (findNextFile(search, &data));
    EXPECT_EQ(lastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(findClose(search));
    EXPECT_EQ(found, (std::vector<std::string>{"OEM10.INF", "oem2.inf"}));
    EXPECT_EQ(findFirstFile("C:\\WINDOWS\\INF\\none*.inf", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(findFirstFile("C:\\nowhere\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);

    struct Match {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A star may stand for nothing, so oem*.inf takes oem.inf, while a question mark needs one
    // character, so a?c refuses ac. The pattern must cover the whole name: *a*b finds "ab" at the
    // start of "ab a", but the rest is left over and the match fails.
    const Match matches[] = {{"*", "", true},
                             {"*.inf", "a.INF", true},
                             {"a?c", "abc", true},
                             {"a?c", "ac", false},
                             {"*a*b*", "xxaxxbxx", true},
                             {"*a*b", "ab a", false},
                             {"oem*.inf", "oem.inf", true},
                             {"", "a", false}};
    for (const auto& m : matches)
        EXPECT_EQ(matchesWildcard(m.pattern, m.name), m.matches) << m.pattern << " / " << m.name;
}

TEST_F(FilesTest, DeletionsAtRestartAreRecordedAndCarriedOutInOrder) {
    ASSERT_TRUE(createDirectory("C:\\App"));
    put("C:\\App\\Setup.exe", "program");
    ASSERT_TRUE(setFileAttributes("C:\\App\\Setup.exe", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(createDirectory("C:\\Kept"));
    put("C:\\Kept\\file.txt", "stays");
    // The order matters: the folder App can go only once Setup.exe inside it is gone. Kept still
    // holds a file, so its deletion is recorded here but fails at restart. An empty target stands
    // for deletion.
    for (const char* path : {"C:\\App\\Setup.exe", "C:\\App", "C:\\Kept"})
        ASSERT_TRUE(moveFileEx(path, "", MOVEFILE_DELAY_UNTIL_REBOOT)) << path;
    auto moves = pendingMoves();
    ASSERT_FALSE(moves.isError());
    ASSERT_EQ(moves.value().size(), 3u);
    EXPECT_EQ(moves.value()[0].from, "C:\\App\\Setup.exe");
    EXPECT_EQ(moves.value()[0].to, "");
    EXPECT_EQ(getFileAttributes("C:\\App\\Setup.exe"), FILE_ATTRIBUTE_READONLY) << "nothing happens before";

    auto report = restartMachine(machine.machine());
    ASSERT_FALSE(report.isError());
    // Setup.exe and App. The program is deleted although it is read-only, which deleteFile would
    // refuse.
    EXPECT_EQ(report.value().done.size(), 2u);
    EXPECT_EQ(report.value().failed, std::vector<std::string>{"delete C:\\Kept"})
        << "a folder that is not empty stays";
    EXPECT_EQ(getFileAttributes("C:\\App"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(contents("C:\\Kept\\file.txt"), "stays");
    // The list is emptied even though one entry failed, so that deletion is not tried again at the
    // next restart.
    EXPECT_TRUE(pendingMoves().value().empty()) << "done once";
}

TEST(FilesOn95Family, DeletionAtRestartIsNotImplemented) {
    // The version has to be chosen when the machine is built, so this test makes its own instead
    // of using the fixture. C:\WINDOWS is a folder the other tests find on a new machine, so the
    // refusal is about the call and not the path.
    arcus_test::TempMachine machine(platform::OsVersion::named("98").value());
    setLastError(0);
    EXPECT_FALSE(moveFileEx("C:\\WINDOWS", "", MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_EQ(lastError(), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_TRUE(pendingMoves().value().empty());
}

} // namespace
