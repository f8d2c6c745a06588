#pragma once

// The INF file format as the system reads it, parsed into sections of lines. Internal to the
// device layer (setupinf.h is the public face).
//
//   ; a comment                 [Section Name]            key = field, "quoted, field", %string%
//
// Lines end at a line feed (a carriage return is a blank); the file ends at its end or at Ctrl-Z.
// Section names and keys compare without regard to letter case; sections of one name are merged.
// A section name is what stands between '[' and the first ']' of the line, blanks included.
// A line's key is the text before an '=' that comes before any comma; `ab,cd=ef` has no key and
// the fields `ab` and `cd=ef`. A line of one field and no '=' has that field as its key, and
// `a=` has the key `a` and one empty field. Fields are split at commas and trimmed; blanks between
// words stay. Quotes may stand around any part of a field; inside them "" is one quote and ',',
// ';', '=' and '\' are text, and they end at the end of the line if not closed. Outside quotes a
// backslash followed by nothing but blanks (or a comment) joins the next line to this one.
// Text before the first section is an error only in a file without [Strings].
// A field (and a section name) is cut at kMaxInfFieldChars characters.
//
// After quotes are resolved, %name% takes the value of that key in [Strings] (inside quotes too:
// `"%desc%"` and `%"desc"%` both read the string) and %% stands for one percent sign; an unknown
// name stays as written, and the result is cut at kMaxInfStringChars. Lines of [Strings] are
// substituted too when read, but what a %name% puts in is the string as written.
//
// Text is taken from the file's bytes as inf_text.h describes.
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
inline constexpr std::size_t kMaxInfFieldChars = 511;   // as the system cuts a field
inline constexpr std::size_t kMaxInfStringChars = 4096; // a field after substitution
inline constexpr std::size_t kMaxInfFields = 1000000;
inline constexpr std::size_t kMaxInfTextChars = 4 * kMaxInfFileBytes; // all fields after substitution

class InfFile {
public:
    // Nothing, with the system's error code and the 1-based line of the fault, when the text is
    // not an INF file (ERROR_EXPECTED_SECTION_NAME, ERROR_BAD_SECTION_NAME_LINE,
    // ERROR_SECTION_NAME_TOO_LONG, ERROR_NOT_ENOUGH_MEMORY for a file over one of the limits).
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
