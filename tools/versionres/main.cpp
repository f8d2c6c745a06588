// versionres: writes a module's version record (platform/version/versionrecord.h) as a file, so
// that the Windows build compiles the same bytes into the module's RT_VERSION resource.
//
//   versionres OUTPUT MAJOR MINOR PATCH BUILD app|dll

#include "platform/version/versionrecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 7 || (std::strcmp(argv[6], "app") != 0 && std::strcmp(argv[6], "dll") != 0)) {
        std::fprintf(stderr, "usage: versionres OUTPUT MAJOR MINOR PATCH BUILD app|dll\n");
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
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "versionres: cannot write \"%s\"\n", argv[1]);
        return 1;
    }
    return 0;
}
