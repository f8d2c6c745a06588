#include "framework/text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace fw {

namespace {

std::span<const StringResource> g_table;

int clampIndex(int value, std::size_t size) {
    return std::clamp(value, 0, static_cast<int>(size));
}

} // namespace

CText CText::Format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    CText text = FormatV(pattern, arguments);
    va_end(arguments);
    return text;
}

CText CText::FormatV(const char* pattern, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    int needed = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), pattern, arguments);
    return CText(std::string(buffer.data(), static_cast<std::size_t>(needed)));
}

CText CText::Load(int id) {
    for (const StringResource& entry : g_table)
        if (entry.id == id)
            return CText(entry.text);
    return {};
}

int CText::Find(std::string_view what, int start) const {
    if (start < 0 || static_cast<std::size_t>(start) > m_text.size())
        return -1;
    std::size_t at = m_text.find(what, static_cast<std::size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CText CText::Left(int count) const {
    return CText(m_text.substr(0, static_cast<std::size_t>(clampIndex(count, m_text.size()))));
}

CText CText::Mid(int first, int count) const {
    auto from = static_cast<std::size_t>(clampIndex(first, m_text.size()));
    std::size_t length = count < 0 ? std::string::npos : static_cast<std::size_t>(count);
    return CText(m_text.substr(from, length));
}

CText CText::Right(int count) const {
    auto n = static_cast<std::size_t>(clampIndex(count, m_text.size()));
    return CText(m_text.substr(m_text.size() - n));
}

CText& CText::MakeUpper() {
    for (char& c : m_text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

CText& CText::MakeLower() {
    for (char& c : m_text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return *this;
}

CText& CText::Trim() {
    const char* blanks = " \t\r\n";
    std::size_t first = m_text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        m_text.clear();
        return *this;
    }
    m_text = m_text.substr(first, m_text.find_last_not_of(blanks) - first + 1);
    return *this;
}

void SetStringTable(std::span<const StringResource> table) {
    g_table = table;
}

} // namespace fw
