// File versions: the record this test program carries from the build, the record as the stand-in
// driver files lay it out, a record with strings as a driver declares it, and files whose records
// are cut short, damaged or missing.

#include "platform/version/fileversion.h"

#include "platform/com/module.h"
#include "platform/version/versionrecord.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

using namespace platform;

namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, whatever the byte order of the host, since the records are little-endian.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8 & 0xFF));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A record as the system lays it out, for version w.x.y.z.
Bytes record(std::uint16_t w, std::uint16_t x, std::uint16_t y, std::uint16_t z) {
    // The three leading words are the whole length, the length of the fixed value and the type. 92
    // is 6 bytes of header, 30 of key, 2 of terminator, 2 of padding and 52 of value, so the value
    // starts at offset 40.
    Bytes out;
    put16(out, 92);
    put16(out, 52);
    put16(out, 0);
    for (char c : std::string("VS_VERSION_INFO"))
        put16(out, static_cast<unsigned char>(c));
    put16(out, 0);
    put16(out, 0); // padding to four bytes
    // Thirteen 32-bit values make up the 52 bytes. The file version takes two of them, the higher
    // part in the upper half: 5.12 becomes 0x0005000C. The product version stays zero here.
    for (std::uint32_t v : {0xFEEF04BDu, 0x00010000u, std::uint32_t(w) << 16 | x, std::uint32_t(y) << 16 | z,
                            0u, 0u, 0x3Fu, 0u, 0x40004u, 3u, 9u, 0u, 0u})
        put32(out, v);
    return out;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr VersionText kStrings[] = {
    {"CompanyName", "Veltrona"}, {"FileDescription", "A driver"}, {"Odd", ""}};
constexpr VersionDescription kDescribed{{2, 1, 0, 7}, {2, 1, 0, 0}, kFileTypeDriver, kStrings};

// Where the block with the key starts in the bytes, or 0.
std::size_t blockOf(const Bytes& bytes, const std::string& name) {
    // Keys are stored as 16-bit characters, so the name is widened before the search. A block
    // starts 6 bytes before its key, because three 16-bit words come first.
    Bytes key;
    for (char c : name)
        put16(key, static_cast<unsigned char>(c));
    auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    return at == bytes.end() ? 0 : std::size_t(at - bytes.begin()) - 6;
}

} // namespace

TEST(FileVersion, TheRunningProgramsFileCarriesTheBuildsVersion) {
    arcus_test::TempMachine machine;
    std::string self = getModuleFileName(nullptr);
    EXPECT_EQ(self.rfind("Z:\\", 0), 0u) << self;
    auto version = getFileVersion(self);
    ASSERT_TRUE(version.has_value());
    // The parentheses keep the commas of the expanded version from splitting the macro's
    // arguments.
    EXPECT_EQ(*version, (FileVersion ARCUS_VERSION_PARTS));
}

TEST(FileVersion, TheFirstWellFormedRecordCounts) {
    const Bytes text = {'d', 'r', 'i', 'v', 'e', 'r', '\n'};
    const Bytes full = record(1, 2, 3, 4);
    Bytes damaged = record(9, 9, 9, 9);
    // Changing one byte of the signature leaves the lengths and the key intact, so the search
    // meets something that looks like a record and has to go on past it to the next.
    damaged[40] ^= 0xFF; // the signature
    // The short cases stop at telling places: 91 of 92 bytes lacks just the last byte of the
    // value, and 38 bytes is the header and the terminated key with no value at all.
    struct Case {
        const char* what;
        Bytes bytes;
        std::optional<FileVersion> version;
    } cases[] = {
        {"after text", concat(text, record(5, 12, 0, 3)), FileVersion{5, 12, 0, 3}},
        {"first of two", concat(record(1, 0, 0, 1), record(2, 0, 0, 0)), FileVersion{1, 0, 0, 1}},
        {"after a damaged one", concat(damaged, record(3, 1, 4, 1)), FileVersion{3, 1, 4, 1}},
        {"cut short", Bytes(full.begin(), full.end() - 1), std::nullopt},
        {"key alone", Bytes(full.begin(), full.begin() + 38), std::nullopt},
        {"no record", text, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findFileVersion(c.bytes), c.version);
    }
}

TEST(FileVersion, FilesOfTheMachineByTheirWindowsPaths) {
    arcus_test::TempMachine machine;
    auto drivers = machine.machine().driveC() / "WINDOWS" / "SYSTEM32" / "DRIVERS";
    Bytes file = concat({'s', 'y', 's', '\n'}, record(5, 1, 2600, 0));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read back.
    std::ofstream(drivers / "ARCUS12U.sys", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // The path differs in case from the directories and file created above, and must still find
    // them.
    EXPECT_EQ(getFileVersion("C:\\WINDOWS\\system32\\drivers\\ARCUS12U.SYS"), (FileVersion{5, 1, 2600, 0}));
    EXPECT_FALSE(getFileVersion("C:\\WINDOWS\\system32\\drivers\\ARCUS12M.SYS").has_value());
    // A drive letter that the machine does not have gives no version, just as an absent file does.
    EXPECT_FALSE(getFileVersion("Q:\\elsewhere.sys").has_value());
}

TEST(FileVersion, ALargeFileIsReadInPiecesAndARecordAcrossTheirSeamIsFound) {
    arcus_test::TempMachine machine;
    auto drivers = machine.machine().driveC() / "WINDOWS" / "SYSTEM32" / "DRIVERS";
    const std::size_t piece = std::size_t(1) << 20;
    const Bytes rec = record(7, 8, 9, 10);
    // Where the record starts, about the seams of the pieces the file is read in.
    const std::size_t starts[] = {0,     piece - rec.size(), piece - 40,   piece - 3,
                                  piece, piece + 5,          2 * piece - 7};
    for (std::size_t start : starts) {
        SCOPED_TRACE(start);
        Bytes file(start, 'x');
        file.insert(file.end(), rec.begin(), rec.end());
        file.resize(file.size() + 100, 'y');
        std::ofstream(drivers / "BIG.SYS", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        EXPECT_EQ(getFileVersion("C:\\WINDOWS\\system32\\drivers\\BIG.SYS"), (FileVersion{7, 8, 9, 10}));
    }
    // The record starts just past the first seam and lacks its last byte at the end of the file,
    // so earlier pieces must not make up for what is missing.
    Bytes cut(piece + 10, 'x');
    cut.insert(cut.end(), rec.begin(), rec.end() - 1);
    std::ofstream(drivers / "BIG.SYS", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
    EXPECT_FALSE(getFileVersion("C:\\WINDOWS\\system32\\drivers\\BIG.SYS").has_value());
}

TEST(FileVersion, ADeclaredRecordGivesBothVersionsAndItsStrings) {
    // Built as the program runs: a record in this program's own file would come before its own.
    static volatile std::uint16_t seven = 7;
    VersionDescription described = kDescribed;
    described.fileVersion[3] = seven;
    const Bytes whole = concat({'s', 'y', 's'}, version_record::build(described));
    using Strings = std::map<std::string, std::string>;
    const Strings all = {{"CompanyName", "Veltrona"}, {"FileDescription", "A driver"}, {"Odd", ""}};
    Bytes overlong = whole; // the second string claims more than its table holds
    // This is the low byte of the block's length word, which now claims at least 240 bytes.
    overlong[blockOf(whole, "FileDescription")] = 0xF0;
    Bytes unterminated = whole; // the first string's key runs to its block's end
    // Starting 6 bytes in spares the block's header. The key, its terminator and the value are all
    // overwritten, up to the next string's block.
    for (std::size_t at = blockOf(whole, "CompanyName") + 6; at < blockOf(whole, "FileDescription"); ++at)
        unterminated[at] = 'x';
    struct Case {
        const char* what;
        Bytes bytes;
        Strings strings;
    } cases[] = {
        {"whole", whole, all},
        {"a string too long", overlong, {{"CompanyName", "Veltrona"}}},
        {"a key without its end", unterminated, {}},
        {"without strings", record(2, 1, 0, 7), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = findFileVersionInfo(c.bytes);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->fileVersion, (FileVersion{2, 1, 0, 7}));
        EXPECT_EQ(info->strings, c.strings);
    }
    EXPECT_EQ(findFileVersionInfo(whole)->productVersion, (FileVersion{2, 1, 0, 0}));
    // Three of the 60 bytes are the text in front, so only 57 of the record remain, too few for
    // even its fixed part.
    EXPECT_FALSE(findFileVersionInfo(Bytes(whole.begin(), whole.begin() + 60)).has_value());
}
