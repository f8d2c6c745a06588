/*
 * Builds a parsed INF file in three steps (decode the bytes, scan them into sections, substitute
 * %name% strings) and answers lookups on the result. Substitution comes last and works on fields
 * already split, so it cannot change the structure of a line. Lookups search linearly, ignore
 * letter case and take the first match. A failure in scanning or substitution discards the whole
 * file.
 */
#include "platform/devices/inf_parser.h"

#include "platform/base/winerror.h"
#include "platform/devices/inf_scanner.h"
#include "platform/devices/inf_text.h"

#include <cctype>
#include <map>

namespace platform::devices {

namespace {

// tolower is undefined for negative values other than EOF, which a plain char above 0x7F can be;
// hence the cast.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

using Strings = std::map<std::string, std::string>; // lower-case key → first field

// The keys of [Strings] with their first fields as written: a string put in for a %name% is not
// substituted again.
Strings stringsOf(const std::vector<InfSection>& sections) {
    Strings strings;
    for (const auto& section : sections) {
        if (!sameNoCase(section.name, "strings"))
            continue;
        for (const auto& line : section.lines)
            if (line.key && !line.fields.empty())
                strings.emplace(lowered(*line.key), line.fields.front());
    }
    return strings;
}

// Replaces each %name% by its string, after quotes were resolved, so that a quoted %name% is
// replaced too; %% is one percent sign, and an unknown name or a lone % stays as written. The
// result is cut at the string limit.
class Substitution {
public:
    explicit Substitution(Strings strings) : m_strings(std::move(strings)) {}

    // False when the file's substituted text outgrows its budget.
    bool apply(std::string& text) {
        // Text without a percent sign is left alone and does not count towards the budget.
        if (text.find('%') == std::string::npos)
            return true;
        std::string out;
        std::size_t i = 0;
        while (i < text.size() && out.size() < kMaxInfStringChars) {
            // A percent sign pairs with the next one, whatever lies between. With x defined, "50%
            // of %x%" stays unchanged: "% of %" is taken as an unknown name, and the last percent
            // sign then has no partner.
            std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
            if (close == std::string::npos) {
                out += text[i++];
                continue;
            }
            out += replacement(std::string_view(text).substr(i, close - i + 1));
            i = close + 1;
        }
        // The loop checks the length only between pieces, so the last replacement can overshoot
        // the limit.
        if (out.size() > kMaxInfStringChars)
            out.resize(kMaxInfStringChars);
        m_total += out.size();
        // Assigned only now because replacement() may return a view into `text`.
        text = std::move(out);
        return m_total <= kMaxInfTextChars;
    }

private:
    // `quoted` is "%name%".
    std::string_view replacement(std::string_view quoted) const {
        // "%desc%" gives "desc", and "%%" gives an empty name, which stands for one percent sign.
        // The returned view points into the argument, a literal or m_strings, so it must be used
        // before any of these changes.
        std::string_view name = quoted.substr(1, quoted.size() - 2);
        if (name.empty())
            return "%";
        auto found = m_strings.find(lowered(name));
        return found == m_strings.end() ? quoted : std::string_view(found->second);
    }

    Strings m_strings;
    std::size_t m_total = 0;
};

bool substituteAll(std::vector<InfSection>& sections, std::uint32_t& error, std::uint32_t& errorLine) {
    // The strings are copied before the loop, which rewrites the lines of [Strings] too; otherwise
    // results would depend on the order of sections.
    Substitution substitution(stringsOf(sections));
    for (auto& section : sections) {
        for (auto& line : section.lines) {
            // Keys and fields are substituted, section names are not. After the first failure the
            // remaining fields are skipped, and the line reported is the one where the entry
            // began.
            bool fits = !line.key || substitution.apply(*line.key);
            for (auto& field : line.fields)
                fits = fits && substitution.apply(field);
            if (!fits) {
                error = ERROR_NOT_ENOUGH_MEMORY;
                errorLine = line.sourceLine;
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::optional<InfFile> InfFile::parse(std::string_view bytes, std::uint32_t& error,
                                      std::uint32_t& errorLine) {
    error = ERROR_SUCCESS;
    errorLine = 0;
    // Checked before decoding, so an oversized file costs no further memory; the error line stays
    // 0.
    if (bytes.size() > kMaxInfFileBytes) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return std::nullopt;
    }
    InfFile file;
    bool utf8 = false;
    // The flag decides whether the scanner takes byte 0xA0 as a blank. In UTF-8 that byte can be
    // part of a character, as in C3 A0.
    std::string text = infText(bytes, &utf8);
    if (!scanInf(text, utf8, file.m_sections, error, errorLine) ||
        !substituteAll(file.m_sections, error, errorLine))
        return std::nullopt;
    return file;
}

// The pointer leads into this object's sections and must not outlive them.
const InfSection* InfFile::section(std::string_view name) const {
    for (const auto& s : m_sections)
        if (sameNoCase(s.name, name))
            return &s;
    return nullptr;
}

std::optional<std::string> InfFile::value(std::string_view sectionName, std::string_view key) const {
    const InfSection* s = section(sectionName);
    if (!s)
        return std::nullopt;
    for (const auto& line : s->lines)
        if (line.key && sameNoCase(*line.key, key))
            return line.fields.empty() ? std::string() : line.fields.front();
    return std::nullopt;
}

bool InfFile::isWin4Style() const {
    auto signature = value("Version", "Signature");
    if (!signature)
        return false;
    for (const char* known : {"$Windows NT$", "$Chicago$", "$Windows 95$"})
        if (sameNoCase(*signature, known))
            return true;
    return false;
}

// "Acme = Models, NTx86" gives "Models" and "Models.NTx86", both with manufacturer "Acme". The
// names are not checked against the sections present, so a caller must expect section() to return
// null for some.
std::vector<InfFile::ModelsSection> InfFile::modelsSections() const {
    std::vector<ModelsSection> names;
    const InfSection* manufacturer = section("Manufacturer");
    if (!manufacturer)
        return names;
    for (const auto& line : manufacturer->lines) {
        if (line.fields.empty())
            continue;
        // Hides the section pointer of the same name inside the loop body. A line of several
        // fields without '=' has no key and gives an empty manufacturer.
        std::string manufacturer = line.key.value_or("");
        names.push_back({line.fields[0], manufacturer});
        for (std::size_t i = 1; i < line.fields.size(); ++i)
            names.push_back({line.fields[0] + "." + line.fields[i], manufacturer});
    }
    return names;
}

} // namespace platform::devices
