// Parses arbitrary bytes as an INF file: a file either parses into sections and lines within the
// reader's limits, or fails with one of the format's errors and the line where it went wrong.

#include "platform/devices/inf_parser.h"
#include "platform/devices/setupapi.h"

#include <cstdlib>
#include <set>
#include <string>

using namespace platform::devices;

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::uint32_t error = 0, line = 0;
    auto inf = InfFile::parse(bytes, error, line);
    if (!inf) {
        check(error == platform::ERROR_EXPECTED_SECTION_NAME ||
              error == platform::ERROR_BAD_SECTION_NAME_LINE ||
              error == platform::ERROR_SECTION_NAME_TOO_LONG || error == 8 /* ERROR_NOT_ENOUGH_MEMORY */);
        check(line <= size + 1);
        return 0;
    }
    check(error == 0);
    std::set<std::string> names;
    std::size_t lines = 0;
    for (const auto& section : inf->sections()) {
        check(section.name.size() <= kMaxInfSectionName);
        check(names.insert(lowered(section.name)).second); // sections of one name are merged
        for (const auto& l : section.lines) {
            ++lines;
            check(l.sourceLine >= 1);
            if (l.key)
                check(l.key->size() <= kMaxInfStringChars);
            for (const auto& field : l.fields)
                check(field.size() <= kMaxInfStringChars);
        }
    }
    check(lines <= kMaxInfLines);
    // What the driver search and the installer ask of a file.
    inf->isWin4Style();
    for (const auto& models : inf->modelsSections())
        inf->section(models.name);
    inf->value("Version", "ClassGUID");
    return 0;
}
