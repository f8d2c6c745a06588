#include "kztools/inc/kzstring.h"

#include "platform/base/error.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Room kept free beyond the text when a string is built from a text.
constexpr int32_t kSpare = 9;
// Room kept free beyond the new text when append has to grow the buffer.
constexpr int32_t kAppendSpare = 3;

// Texts are measured in 32-bit counts; a text of 2 GB or more is not a string this toolkit handles.
int32_t lengthOf(const char* text) {
    if (!text)
        return 0;
    size_t length = strlen(text);
    VERIFY(length < size_t(INT32_MAX - 64));
    return int32_t(length);
}

} // namespace

KzString::KzString() {
    reallocate(kSpare);
}

KzString::KzString(const char* text) {
    int32_t length = lengthOf(text);
    reallocate(length + kSpare);
    if (length > 0)
        memcpy(m_text.get(), text, size_t(length));
    m_length = length;
}

KzString::KzString(char fill, int32_t count) {
    count = std::max(count, 0);
    reallocate(count + kSpare);
    if (fill == 0)
        return;
    memset(m_text.get(), fill, size_t(count));
    m_length = count;
}

KzString::KzString(const KzString& other) : KzString(other.c_str()) {}

KzString::KzString(KzString&& other) : KzObject(other) {
    m_text = std::move(other.m_text);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_length = std::exchange(other.m_length, 0);
    // A moved-from string is still a valid empty string.
    other.reallocate(kSpare);
}

KzString& KzString::operator=(const KzString& other) {
    if (this != &other)
        assign(other.c_str(), other.length());
    return *this;
}

KzString& KzString::operator=(KzString&& other) {
    if (this == &other)
        return *this;
    std::swap(m_text, other.m_text);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_length, other.m_length);
    return *this;
}

KzString& KzString::operator=(const char* text) {
    assign(text, lengthOf(text));
    return *this;
}

KzString::~KzString() = default;

// The current buffer is kept when it has room for the text; text may point into it.
void KzString::assign(const char* text, int32_t length) {
    if (m_capacity > length) {
        if (length > 0)
            memmove(m_text.get(), text, size_t(length));
        m_text[length] = 0;
        m_length = length;
        return;
    }
    auto buffer = std::make_unique<char[]>(size_t(length) + kSpare);
    memcpy(buffer.get(), text, size_t(length));
    m_text = std::move(buffer);
    m_capacity = length + kSpare;
    m_length = length;
}

// Moves the text into a zero-filled buffer of the given capacity, which must hold it.
void KzString::reallocate(int32_t capacity) {
    VERIFY(capacity > m_length);
    auto buffer = std::make_unique<char[]>(size_t(capacity));
    if (m_text && m_length > 0)
        memcpy(buffer.get(), m_text.get(), size_t(m_length));
    m_text = std::move(buffer);
    m_capacity = capacity;
}

void KzString::append(const char* text) {
    int32_t added = lengthOf(text);
    if (added == 0)
        return;
    // text may point into our own buffer, so the old buffer lives until the copy is done.
    std::unique_ptr<char[]> old;
    if (m_length + added + 1 > m_capacity) {
        auto buffer = std::make_unique<char[]>(size_t(m_capacity) + size_t(added) + kAppendSpare);
        memcpy(buffer.get(), m_text.get(), size_t(m_length));
        old = std::exchange(m_text, std::move(buffer));
        m_capacity += added + kAppendSpare;
    }
    memmove(m_text.get() + m_length, text, size_t(added));
    m_length += added;
    m_text[m_length] = 0;
}

void KzString::append(char character) {
    // A NUL would end the text short of its length.
    if (character == 0)
        return;
    char text[2] = {character, 0};
    append(text);
}

KzString& KzString::operator+=(const char* text) {
    append(text);
    return *this;
}

KzString& KzString::operator+=(char character) {
    append(character);
    return *this;
}

void KzString::format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    formatList(pattern, arguments);
    va_end(arguments);
}

void KzString::formatList(const char* pattern, va_list arguments) {
    // Formatted apart from our buffer, so the arguments may include this string's own text.
    char area[kFormatLimit + 1] = {};
    if (pattern)
        vsnprintf(area, sizeof(area), pattern, arguments);
    *this = area;
}

void KzString::setLength(int32_t length) {
    length = std::max(length, 0);
    if (length <= m_length) {
        m_length = length;
        m_text[length] = 0;
        return;
    }
    if (length >= m_capacity)
        reallocate(length + kSpare);
    memset(m_text.get() + m_length, ' ', size_t(length - m_length));
    m_length = length;
    m_text[length] = 0;
}

void KzString::trimLeft() {
    int32_t skip = 0;
    while (skip < m_length && isspace(static_cast<unsigned char>(m_text[skip])))
        ++skip;
    if (skip == 0)
        return;
    memmove(m_text.get(), m_text.get() + skip, size_t(m_length - skip) + 1);
    m_length -= skip;
}

void KzString::trimRight() {
    while (m_length > 0 && isspace(static_cast<unsigned char>(m_text[m_length - 1])))
        --m_length;
    m_text[m_length] = 0;
}

// The search resumes after each replacement, so a replacement that contains the pattern is not
// searched again and the loop always ends.
void KzString::replaceAll(const char* pattern, const char* replacement) {
    int32_t patternLength = lengthOf(pattern);
    if (patternLength == 0 || m_length == 0)
        return;
    const char* text = m_text.get();
    const char* found = strstr(text, pattern);
    if (!found)
        return;
    std::string result;
    const char* rest = text;
    for (; found; found = strstr(rest, pattern)) {
        result.append(rest, found);
        if (replacement)
            result.append(replacement);
        rest = found + patternLength;
    }
    result.append(rest);
    *this = result.c_str();
}

int32_t KzString::find(const char* pattern) const {
    if (!pattern)
        return -1;
    const char* found = strstr(m_text.get(), pattern);
    return found ? int32_t(found - m_text.get()) : -1;
}

KzString KzString::left(int32_t count) const {
    return mid(0, count);
}

KzString KzString::right(int32_t count) const {
    count = std::clamp(count, 0, m_length);
    return mid(m_length - count, count);
}

KzString KzString::mid(int32_t position, int32_t count) const {
    if (position < 0 || position >= m_length || count <= 0)
        return KzString();
    count = std::min(count, m_length - position);
    KzString result('\0', count);
    memcpy(result.m_text.get(), m_text.get() + position, size_t(count));
    result.m_length = count;
    return result;
}

char KzString::charAt(int32_t position) const {
    if (position < 0 || position >= m_length)
        return 0;
    return m_text[position];
}

bool KzString::operator==(const KzString& other) const {
    return strcmp(c_str(), other.c_str()) == 0;
}

bool KzString::operator==(const char* text) const {
    return strcmp(c_str(), text ? text : "") == 0;
}
