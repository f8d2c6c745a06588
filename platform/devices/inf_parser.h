#pragma once

// The INF file format as the system reads it, parsed into sections of lines. Internal to the
// device layer (setupinf.h is the public face).
//
//   ; a comment                 [Section Name]            key = field, "quoted, field", %string%
//
// Section names and keys compare without regard to letter case; sections of one name are merged.
// A backslash ending a line continues it on the next. Fields are split at commas outside quotes and
// trimmed; inside quotes "" stands for one quote. %name% takes the value of that key in [Strings]
// (outside quotes; an unknown name stays as written) and %% stands for one percent sign.
// UTF-16 files with a byte-order mark are read as 8-bit text.
//
// Threads: a parsed file is plain data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::devices {

struct InfLine {
    std::optional<std::string> key;
    std::vector<std::string> fields;
    std::uint32_t sourceLine = 0; // 1-based, where the line began
};

struct InfSection {
    std::string name;
    std::vector<InfLine> lines;
};

// Limits that keep a damaged or hostile file from costing more than a real one ever does.
inline constexpr std::size_t kMaxInfFileBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxInfLines = 250000;
inline constexpr std::size_t kMaxInfSectionName = 255;
inline constexpr std::size_t kMaxInfLineChars = 4096;

class InfFile {
public:
    // Nothing, with the system's error code and the 1-based line of the fault, when the text is
    // not an INF file (ERROR_EXPECTED_SECTION_NAME, ERROR_BAD_SECTION_NAME_LINE,
    // ERROR_SECTION_NAME_TOO_LONG, ERROR_GENERAL_SYNTAX, ERROR_NOT_ENOUGH_MEMORY for a file over
    // the size or line limit).
    static std::optional<InfFile> parse(std::string_view bytes, std::uint32_t& error,
                                        std::uint32_t& errorLine);

    const std::vector<InfSection>& sections() const { return m_sections; }
    // Null when there is no such section.
    const InfSection* section(std::string_view name) const;
    // The first field of the first line with that key in the section, if any.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Whether [Version] carries a signature of the Windows 4 style ("$Windows NT$", "$Chicago$",
    // "$Windows 95$").
    bool isWin4Style() const;
    // The models sections [Manufacturer] names: each line's first field, and that name with each
    // target decoration the line adds ("Models.NTx86"), with the line's key, the manufacturer.
    struct ModelsSection {
        std::string name;
        std::string manufacturer;
    };
    std::vector<ModelsSection> modelsSections() const;

private:
    std::vector<InfSection> m_sections;
};

bool sameNoCase(std::string_view a, std::string_view b);

} // namespace platform::devices
