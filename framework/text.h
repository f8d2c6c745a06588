#pragma once

// The framework's strings: CText, an 8-bit text (one character a byte, as the system's ANSI
// calls take it) with printf formatting and the few operations the programs use, and the
// program's string table, the texts it numbers (its string resources).
//
// Threads: CText is a value. The string table is set once at start, before other threads run, and
// read from any thread.

#include <cstdarg>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace fw {

class CText {
public:
    CText() = default;
    CText(const char* text) : m_text(text ? text : "") {}
    CText(std::string text) : m_text(std::move(text)) {}

    // printf formatting; the text grows as the result needs.
    static CText Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
    static CText FormatV(const char* pattern, va_list arguments);
    // The text numbered `id` in the program's string table, empty when it has none.
    static CText Load(int id);

    const std::string& str() const { return m_text; }
    const char* c_str() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    // The position of `what` from `start` on, -1 when it is not there.
    int Find(std::string_view what, int start = 0) const;
    CText Left(int count) const;
    CText Mid(int first, int count = -1) const;
    CText Right(int count) const;
    // Letters A to Z and a to z only, as the system's default code page maps them.
    CText& MakeUpper();
    CText& MakeLower();
    CText& Trim();

    CText& operator+=(std::string_view more) {
        m_text += more;
        return *this;
    }
    friend CText operator+(CText a, std::string_view b) { return a += b; }
    bool operator==(const CText&) const = default;
    bool operator==(const char* other) const { return m_text == other; }

private:
    std::string m_text;
};

struct StringResource {
    int id;
    const char* text;
};

// The program's string table; the entries must outlive the program's use of them.
void SetStringTable(std::span<const StringResource> table);

} // namespace fw
