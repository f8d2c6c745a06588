// versionres: writes a module's version record (platform/version/versionrecord.h) as a file, so
// that the Windows build compiles the same bytes into the module's RT_VERSION resource.
//
//   versionres OUTPUT MAJOR MINOR PATCH BUILD app|dll
//   versionres OUTPUT --record-of MODULE    the record a module of this build carries, copied
//                                           (a driver whose version and strings are its own)

#include "platform/version/fileversion.h"
#include "platform/version/versionrecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool parsePart(const char* text, std::uint16_t* part) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > 0xFFFF)
        return false;
    *part = static_cast<std::uint16_t>(value);
    return true;
}

bool write(const char* path, std::span<const unsigned char> bytes) {
    std::FILE* out = std::fopen(path, "wb");
    bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written)
        std::fprintf(stderr, "versionres: cannot write \"%s\"\n", path);
    return written;
}

int copyRecord(const char* output, const char* module) {
    std::ifstream in(module, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    auto record = platform::findVersionRecord(bytes);
    if (!in.is_open() || !record) {
        std::fprintf(stderr, "versionres: \"%s\" carries no version record\n", module);
        return 1;
    }
    return write(output, *record) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[2], "--record-of") == 0)
        return copyRecord(argv[1], argv[3]);
    if (argc != 7 || (std::strcmp(argv[6], "app") != 0 && std::strcmp(argv[6], "dll") != 0)) {
        std::fprintf(stderr, "usage: versionres OUTPUT MAJOR MINOR PATCH BUILD app|dll\n"
                             "       versionres OUTPUT --record-of MODULE\n");
        return 2;
    }
    platform::VersionDescription description;
    for (int i = 0; i < 4; ++i)
        if (!parsePart(argv[2 + i], &description.fileVersion[i])) {
            std::fprintf(stderr, "versionres: \"%s\" is no version part (0 to 65535)\n", argv[2 + i]);
            return 2;
        }
    description.productVersion = description.fileVersion;
    description.fileType = std::strcmp(argv[6], "dll") == 0 ? platform::kFileTypeDll : platform::kFileTypeApp;
    std::vector<unsigned char> bytes = platform::version_record::build(description);
    return write(argv[1], bytes) ? 0 : 1;
}
