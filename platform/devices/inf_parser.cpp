/*
 * Turns the bytes of an INF file into sections of lines with resolved fields, then answers lookups
 * on them. The bytes are narrowed to 8-bit text, read() gathers logical lines into raw sections,
 * and build() splits and resolves them in a second pass, because a line may use a %name% whose
 * [Strings] entry stands further down. Both passes report a fault through the caller's error and
 * line variables, and InfFile::parse returns nothing once an error is set. The lookups scan the
 * finished sections without changing them.
 */
#include "platform/devices/inf_parser.h"

#include "platform/base/winerror.h"
#include "platform/devices/setupinf.h"

#include <cctype>
#include <map>

namespace platform::devices {

namespace {

struct RawLine {
    std::string text;
    std::uint32_t number;
};

struct RawSection {
    std::string name;
    std::vector<RawLine> lines;
};

char lower(char c) {
    // std::tolower is undefined for negative values other than EOF, and char may be signed, so the
    // byte goes through unsigned char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// 8-bit text: UTF-16 (little-endian, with its mark) narrowed, a UTF-8 mark dropped, NULs blanked.
std::string decode(std::string_view bytes) {
    std::string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.reserve(bytes.size() / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            auto low = static_cast<unsigned char>(bytes[i]);
            auto high = static_cast<unsigned char>(bytes[i + 1]);
            // A unit above 0xFF becomes '?': the bytes 41 01 give '?', while 41 00 give 'A'. An
            // odd last byte is dropped by the loop's bound.
            text += high == 0 ? static_cast<char>(low) : '?';
        }
    } else {
        // Left in place, the mark would stand before a '[' on the first line, and logicalLine
        // would refuse that heading as text outside a section.
        if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        text.assign(bytes);
    }
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

// The line without its comment: a ';' outside quotes ends it.
std::string_view withoutComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ';' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

// Splits `text` at `separator` outside quotes; with `once`, at the first one only.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator, bool once) {
    // The parts are views into `text`, which must outlive them. There is at least one part, empty
    // for empty text, so tokenize may use back() unchecked. A doubled quote flips the state twice
    // and so changes nothing. With `once`, splitting "a=b=c" at '=' gives "a" and "b=c".
    std::vector<std::string_view> parts;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
            if (once)
                break;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

using Strings = std::map<std::string, std::string>; // lower-case key → value

class Parser {
public:
    Parser(std::uint32_t& error, std::uint32_t& errorLine) : m_error(error), m_errorLine(errorLine) {}

    bool read(const std::string& text);
    std::vector<InfSection> build();

private:
    bool fail(std::uint32_t error, std::uint32_t line) {
        m_error = error;
        m_errorLine = line;
        return false;
    }
    bool logicalLine(std::string_view line, std::uint32_t number);
    // One field or key with quotes resolved and strings substituted; false when it grows too long.
    bool resolve(std::string_view raw, const Strings* strings, std::string& out) const;
    bool tokenize(const RawLine& raw, const Strings* strings, InfLine& line) const;

    std::uint32_t& m_error;
    std::uint32_t& m_errorLine;
    std::vector<RawSection> m_raw;
    std::map<std::string, std::size_t> m_index; // lower-case name → position in m_raw
    // Points into m_raw, where a push_back may move the elements; logicalLine therefore sets it
    // again after adding a section.
    RawSection* m_current = nullptr;
    std::size_t m_lineCount = 0;
};

bool Parser::read(const std::string& text) {
    std::string pending; // a line continued with a backslash
    std::uint32_t pendingStart = 0;
    std::uint32_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view physical(text.data() + start, end - start);
        // CR LF counts as one line break, so it does not upset the line numbers. At the end of the
        // text, start moves past the size and ends the loop.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
        std::string_view body = trim(withoutComment(physical));
        if (pending.empty())
            pendingStart = number;
        bool continues = !body.empty() && body.back() == '\\';
        if (continues)
            body.remove_suffix(1);
        pending.append(body);
        // Tested after each physical line, so a long chain of continuations stops at the limit
        // instead of being gathered whole first.
        if (pending.size() > kMaxInfLineChars)
            return fail(ERROR_GENERAL_SYNTAX, pendingStart);
        if (continues)
            continue;
        if (!logicalLine(pending, pendingStart))
            return false;
        pending.clear();
    }
    // A text whose last line ends in a backslash leaves its gathered piece here, still to be
    // handled.
    return pending.empty() || logicalLine(pending, pendingStart);
}

bool Parser::logicalLine(std::string_view line, std::uint32_t number) {
    line = trim(line);
    if (line.empty())
        return true;
    if (line.front() == '[') {
        // Text after the first ']' is ignored, and "[]" opens a section with an empty name.
        std::size_t close = line.find(']');
        if (close == std::string_view::npos)
            return fail(ERROR_BAD_SECTION_NAME_LINE, number);
        std::string_view name = trim(line.substr(1, close - 1));
        if (name.size() > kMaxInfSectionName)
            return fail(ERROR_SECTION_NAME_TOO_LONG, number);
        // m_raw.size() is the position a new section will get. For a name already seen, emplace
        // keeps the old position, so the lines that follow join the first section, which keeps its
        // first spelling.
        auto [it, added] = m_index.emplace(lowered(name), m_raw.size());
        if (added)
            m_raw.push_back({std::string(name), {}});
        m_current = &m_raw[it->second];
        return true;
    }
    if (!m_current)
        return fail(ERROR_EXPECTED_SECTION_NAME, number);
    // Counts stored lines over the whole file, not per section; headings and blank lines are left
    // out.
    if (++m_lineCount > kMaxInfLines)
        return fail(ERROR_NOT_ENOUGH_MEMORY, number);
    m_current->lines.push_back({std::string(line), number});
    return true;
}

bool Parser::resolve(std::string_view raw, const Strings* strings, std::string& out) const {
    out.clear();
    raw = trim(raw);
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') {
            // Inside quotes a pair yields one quote, so "a""b" gives a"b. Outside them, "" opens
            // and closes at once and adds nothing.
            if (quoted && i + 1 < raw.size() && raw[i + 1] == '"') {
                out += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == '%' && !quoted && strings) {
            // For %Mfg% with Mfg = Acme, close is 4 and i moves there, so the scan resumes after
            // the second sign. The inserted value is not scanned again, so strings cannot expand
            // without end. A '%' with no partner is plain text.
            std::size_t close = raw.find('%', i + 1);
            if (close == std::string_view::npos) {
                out += c;
            } else {
                std::string_view name = raw.substr(i + 1, close - i - 1);
                auto found = name.empty() ? strings->end() : strings->find(lowered(name));
                if (name.empty())
                    out += '%';
                else if (found != strings->end())
                    out += found->second;
                else
                    out.append(raw.substr(i, close - i + 1));
                i = close;
            }
        } else {
            out += c;
        }
        if (out.size() > kMaxInfLineChars)
            return false;
    }
    return true;
}

bool Parser::tokenize(const RawLine& raw, const Strings* strings, InfLine& line) const {
    line.sourceLine = raw.number;
    auto halves = splitOutsideQuotes(raw.text, '=', true);
    std::string_view value = halves.back();
    // Without '=' the whole line is the value and the key stays unset, unlike "= x", whose key is
    // set but empty.
    if (halves.size() == 2) {
        line.key.emplace();
        if (!resolve(halves.front(), strings, *line.key))
            return false;
    }
    // Without this, "key =" would get one empty field instead of none. Empty fields beside commas
    // are kept: "a,,b" gives three.
    if (trim(value).empty())
        return true;
    for (auto part : splitOutsideQuotes(value, ',', false)) {
        line.fields.emplace_back();
        if (!resolve(part, strings, line.fields.back()))
            return false;
    }
    return true;
}

std::vector<InfSection> Parser::build() {
    Strings strings;
    if (auto it = m_index.find("strings"); it != m_index.end()) {
        for (const auto& raw : m_raw[it->second].lines) {
            InfLine line;
            // No strings are passed, so entries cannot refer to one another. A line that grows too
            // long is skipped here and fails in the loop below, which tokenizes this section
            // again. For a repeated key, emplace keeps the first value.
            if (tokenize(raw, nullptr, line) && line.key && !line.fields.empty())
                strings.emplace(lowered(*line.key), line.fields.front());
        }
    }
    std::vector<InfSection> sections;
    sections.reserve(m_raw.size());
    for (const auto& raw : m_raw) {
        InfSection section{raw.name, {}};
        section.lines.reserve(raw.lines.size());
        bool isStrings = sameNoCase(raw.name, "strings");
        for (const auto& rawLine : raw.lines) {
            InfLine line;
            if (!tokenize(rawLine, isStrings ? nullptr : &strings, line)) {
                fail(ERROR_GENERAL_SYNTAX, rawLine.number);
                return {};
            }
            section.lines.push_back(std::move(line));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace

// Folds case with the same lower() as the parser's index, so lookups and the merging of sections
// agree on which names are equal.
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
    if (bytes.size() > kMaxInfFileBytes) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return std::nullopt;
    }
    Parser parser(error, errorLine);
    if (!parser.read(decode(bytes)))
        return std::nullopt;
    InfFile file;
    file.m_sections = parser.build();
    // The error decides, not an empty list: an empty file parses well and has no sections.
    if (error != ERROR_SUCCESS)
        return std::nullopt;
    return file;
}

const InfSection* InfFile::section(std::string_view name) const {
    // Sections of one name were merged, so at most one matches. The pointer refers to an element
    // this InfFile owns.
    for (const auto& s : m_sections)
        if (sameNoCase(s.name, name))
            return &s;
    return nullptr;
}

std::optional<std::string> InfFile::value(std::string_view sectionName, std::string_view key) const {
    const InfSection* s = section(sectionName);
    if (!s)
        return std::nullopt;
    // A key without fields gives an empty string, which a caller can tell from the nullopt of a
    // missing key.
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

std::vector<InfFile::ModelsSection> InfFile::modelsSections() const {
    std::vector<ModelsSection> names;
    const InfSection* manufacturer = section("Manufacturer");
    if (!manufacturer)
        return names;
    for (const auto& line : manufacturer->lines) {
        if (line.fields.empty())
            continue;
        std::string manufacturer = line.key.value_or("");
        // "%Mfg% = Acme, NTx86" gives Acme and Acme.NTx86. The names come from these lines alone,
        // so section() may return null for one of them.
        names.push_back({line.fields[0], manufacturer});
        for (std::size_t i = 1; i < line.fields.size(); ++i)
            names.push_back({line.fields[0] + "." + line.fields[i], manufacturer});
    }
    return names;
}

} // namespace platform::devices
