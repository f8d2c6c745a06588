/*
 * Reads a module's version record straight from the bytes of its ELF file. readVersionResource
 * loads the whole file, checks the identification bytes and picks the 32-bit or 64-bit layout;
 * findSection then turns the section table into a byte range and parseRecord decodes that range.
 * The two helpers return a bare reason such as "it has no version record", and the reader puts the
 * file's path in front. getFileVersionInfo only maps a Windows path to a host path first.
 */
#include "platform/version/versionresource.h"

#include "platform/machine/machine.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr char kSectionName[] = "arcus_version";
constexpr char kMagic[8] = {'A', 'R', 'C', 'U', 'S', 'V', 'E', 'R'};
// Magic, two versions of four 16-bit numbers, then the 32-bit table length: 28 bytes, so the
// strings start at offset 28.
constexpr std::size_t kFixedPart = 8 + 8 + 8 + 4;

using Bytes = std::vector<unsigned char>;

// A copy of a record at `offset`, or nothing when it would run past the file.
template <typename T> bool readAt(const Bytes& file, std::uint64_t offset, T& out) {
    // The offset is tested first so that the subtraction cannot wrap; adding sizeof(T) to an
    // offset near the top of 64 bits would.
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

struct Section {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The named section of an ELF file of either class, with every offset checked against the file.
template <typename Ehdr, typename Shdr> ErrorOr<Section> findSection(const Bytes& file) {
    Ehdr header;
    // The entry size must match because the loop below steps by sizeof(Shdr). The index test also
    // rejects a header that counts zero sections.
    if (!readAt(file, 0, header) || header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum)
        return Error("its section table is damaged");
    Shdr names;
    if (!readAt(file, header.e_shoff + std::uint64_t(header.e_shstrndx) * sizeof(Shdr), names))
        return Error("its section table is damaged");
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Shdr section;
        if (!readAt(file, header.e_shoff + std::uint64_t(i) * sizeof(Shdr), section))
            return Error("its section table is damaged");
        std::uint64_t nameAt = std::uint64_t(names.sh_offset) + section.sh_name;
        if (section.sh_name >= names.sh_size || nameAt + sizeof kSectionName > file.size())
            continue;
        // sizeof takes in the closing NUL, so 14 bytes are compared and a longer name that merely
        // starts the same does not match.
        if (std::memcmp(file.data() + nameAt, kSectionName, sizeof kSectionName) != 0)
            continue;
        // parseRecord works on a bare pointer and size, so this is where the range is held to the
        // file.
        if (section.sh_offset > file.size() || file.size() - section.sh_offset < section.sh_size)
            return Error("its version record runs past the end of the file");
        return Section{section.sh_offset, section.sh_size};
    }
    return Error("it has no version record");
}

ErrorOr<VersionResource> parseRecord(const unsigned char* bytes, std::uint64_t size) {
    // The size goes first: the comparison reads 8 bytes and the copies below read up to byte 28.
    if (size < kFixedPart || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return Error("its version record is damaged");
    VersionResource resource;
    std::memcpy(resource.fileVersion.data(), bytes + 8, 8);
    std::memcpy(resource.productVersion.data(), bytes + 16, 8);
    std::uint32_t stringBytes;
    std::memcpy(&stringBytes, bytes + 24, 4);
    // size is at least 28 here, so the difference cannot wrap. A 40-byte section leaves room for
    // at most 12 bytes of strings.
    if (stringBytes > size - kFixedPart)
        return Error("its version record is damaged");
    const char* at = reinterpret_cast<const char*>(bytes + kFixedPart);
    const char* end = at + stringBytes;
    // Takes the text up to the next NUL and steps past it. Without a NUL before the end it returns
    // false and moves nothing.
    auto next = [&](std::string& out) {
        const char* nul = static_cast<const char*>(std::memchr(at, 0, std::size_t(end - at)));
        if (!nul)
            return false;
        out.assign(at, nul);
        at = nul + 1;
        return true;
    };
    std::string name, value;
    // An empty name ends the table. ARCUS_VERSION_RESOURCE counts the literal's own closing NUL,
    // so "A\0B\0" is 5 bytes: the pair A and B, then one NUL that reads as an empty name. A name
    // without a terminated value is an error.
    while (at < end && next(name) && !name.empty()) {
        if (!next(value))
            return Error("its version record is damaged");
        // When a name occurs twice, the later value wins.
        resource.strings[name] = value;
    }
    return resource;
}

} // namespace

ErrorOr<VersionResource> readVersionResource(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error("cannot read " + file.string());
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const Error& why) { return Error(file.string() + ": " + why.message()); };
    // The length test must come first, as the checks after it and the class test below index into
    // the identification bytes.
    if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_DATA] != ELFDATA2LSB)
        return fail(Error("not a module"));
    auto section = bytes[EI_CLASS] == ELFCLASS64 ? findSection<Elf64_Ehdr, Elf64_Shdr>(bytes)
                                                 : findSection<Elf32_Ehdr, Elf32_Shdr>(bytes);
    if (section.isError())
        return fail(section.error());
    auto record = parseRecord(bytes.data() + section.value().offset, section.value().size);
    if (record.isError())
        return fail(record.error());
    return record;
}

ErrorOr<VersionResource> getFileVersionInfo(const std::string& windowsPath) {
    Machine* machine = Machine::current();
    if (!machine)
        return Error("no machine is open");
    return readVersionResource(TRY(machine->hostPath(windowsPath)));
}

} // namespace platform
