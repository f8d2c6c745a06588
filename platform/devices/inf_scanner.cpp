#include "platform/devices/inf_scanner.h"

#include "platform/base/winerror.h"
#include "platform/devices/setupapi.h"

#include <map>
#include <string>

namespace platform::devices {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// One field being read. Text goes in up to the field limit, the rest is dropped; a NUL reads as a
// blank. Blanks wait in `pending` and go in only when more text, or a quote, follows them. So does
// a NUL in a value (in a key it is text), except that a blank after it lets it in.
struct Token {
    std::string text;
    std::string pending;
    bool pendingNul = false;

    void add(std::string_view more) {
        for (char c : more) {
            if (text.size() >= kMaxInfFieldChars)
                return;
            text += c == '\0' ? ' ' : c;
        }
    }
    void addWithPending(std::string_view more) {
        add(pending);
        pending.clear();
        pendingNul = false;
        add(more);
    }
    void blank(char c) {
        if (pendingNul)
            addWithPending({});
        pending += c;
    }
    void nulInValue() {
        pending += ' ';
        pendingNul = true;
    }
    // What waits goes before a backslash's run, unless a NUL waits.
    std::string takePending() {
        std::string waiting = pendingNul ? std::string() : std::move(pending);
        pending.clear();
        pendingNul = false;
        return waiting;
    }
};

class Scanner {
public:
    Scanner(std::string_view text, bool utf8, std::vector<InfSection>& sections, std::uint32_t& error,
            std::uint32_t& errorLine)
        : m_text(text), m_utf8(utf8), m_sections(sections), m_error(error), m_errorLine(errorLine) {}

    bool run();

private:
    bool fail(std::uint32_t error) {
        m_error = error;
        m_errorLine = m_line;
        return false;
    }
    bool isBlank(char c) const {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || (c == '\xA0' && !m_utf8);
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool atLineEnd() const { return atEnd() || m_text[m_pos] == '\n'; }
    void skipRestOfLine() {
        while (!atLineEnd())
            ++m_pos;
    }
    bool sectionHeader();
    bool entry();
    void quoted(Token& token);
    bool afterBackslash(Token& token);
    bool finishField(Token& token, InfLine& line);

    std::string_view m_text;
    bool m_utf8;
    std::vector<InfSection>& m_sections;
    std::uint32_t& m_error;
    std::uint32_t& m_errorLine;
    std::size_t m_pos = 0;
    std::uint32_t m_line = 1;
    std::map<std::string, std::size_t> m_index; // lower-case name → position in m_sections
    InfSection* m_current = nullptr;
    std::uint32_t m_sectionless = 0; // the first line of text before any section
    std::size_t m_lineCount = 0;
    std::size_t m_fieldCount = 0;
};

bool Scanner::run() {
    while (!atEnd()) {
        char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (isBlank(c)) {
            ++m_pos;
        } else if (c == ';') {
            skipRestOfLine();
        } else if (c == '[') {
            if (!sectionHeader())
                return false;
        } else if (m_current) {
            if (!entry())
                return false;
        } else {
            // Text before the first section is passed over a character at a time.
            if (m_sectionless == 0)
                m_sectionless = m_line;
            ++m_pos;
        }
    }
    // Such text is an error only in a file without strings.
    if (m_sectionless != 0 && m_index.count("strings") == 0) {
        m_error = ERROR_EXPECTED_SECTION_NAME;
        m_errorLine = m_sectionless;
        return false;
    }
    return true;
}

// At '['; the name runs to the first ']' of the line, and the rest of the line is ignored.
bool Scanner::sectionHeader() {
    std::size_t start = ++m_pos;
    while (!atLineEnd() && m_text[m_pos] != ']')
        ++m_pos;
    if (atLineEnd())
        return fail(ERROR_BAD_SECTION_NAME_LINE);
    Token name;
    name.add(m_text.substr(start, m_pos - start));
    if (name.text.size() > kMaxInfSectionName)
        return fail(ERROR_SECTION_NAME_TOO_LONG);
    skipRestOfLine();
    auto [it, added] = m_index.emplace(lowered(name.text), m_sections.size());
    if (added)
        m_sections.push_back({name.text, {}});
    m_current = &m_sections[it->second];
    return true;
}

// Inside quotes, to the closing quote or the end of the line; "" is one quote. A backslash is text.
void Scanner::quoted(Token& token) {
    ++m_pos;
    while (!atLineEnd()) {
        char c = m_text[m_pos++];
        if (c != '"') {
            token.add({&c, 1});
        } else if (!atEnd() && m_text[m_pos] == '"') {
            token.add("\"");
            ++m_pos;
        } else {
            return;
        }
    }
}

// At a backslash outside quotes. Followed by blanks (and a comment) to the end of the line, it
// joins the next line to this one: true. Followed by other text, the backslashes and blanks are
// text of the field. At the end of the file they are dropped.
bool Scanner::afterBackslash(Token& token) {
    std::string run = token.takePending();
    while (!atEnd()) {
        char c = m_text[m_pos];
        if (c == '\\' || isBlank(c)) {
            run += c;
            ++m_pos;
        } else if (c == ';') {
            skipRestOfLine();
        } else if (c == '\n') {
            ++m_line;
            ++m_pos;
            return true;
        } else {
            token.add(run);
            return false;
        }
    }
    return false;
}

bool Scanner::finishField(Token& token, InfLine& line) {
    if (++m_fieldCount > kMaxInfFields)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    line.fields.push_back(std::move(token.text));
    token = {};
    return true;
}

// A line of a section: its key (the text before the first '=' that comes before any comma, quotes
// aside) and its comma-separated fields. A line of one field and no key has that field as key too.
bool Scanner::entry() {
    if (++m_lineCount > kMaxInfLines)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    InfLine line;
    line.sourceLine = m_line;
    Token token;
    bool firstField = true; // no '=' or ',' yet: an '=' ends the key
    bool leading = false;   // blanks at the start of a field, or of a joined line, are dropped
    while (true) {
        if (atLineEnd() || m_text[m_pos] == ';') {
            if (!finishField(token, line))
                return false;
            skipRestOfLine();
            break;
        }
        char c = m_text[m_pos];
        if (isBlank(c)) {
            if (!leading)
                token.blank(c);
            ++m_pos;
        } else if (c == '\0' && !firstField) {
            token.nulInValue();
            leading = false;
            ++m_pos;
        } else if (c == '=' && firstField) {
            line.key = std::move(token.text);
            token = {};
            firstField = false;
            leading = true;
            ++m_pos;
        } else if (c == ',') {
            if (!finishField(token, line))
                return false;
            firstField = false;
            leading = true;
            ++m_pos;
        } else if (c == '"') {
            token.addWithPending({});
            quoted(token);
            leading = false;
        } else if (c == '\\') {
            if (leading)
                token.takePending();
            leading = afterBackslash(token);
            if (leading)
                token.takePending();
        } else {
            token.addWithPending({&c, 1});
            leading = false;
            ++m_pos;
        }
    }
    if (!line.key && line.fields.size() == 1)
        line.key = line.fields.front();
    m_current->lines.push_back(std::move(line));
    return true;
}

} // namespace

bool scanInf(std::string_view text, bool utf8, std::vector<InfSection>& sections, std::uint32_t& error,
             std::uint32_t& errorLine) {
    return Scanner(text, utf8, sections, error, errorLine).run();
}

} // namespace platform::devices
