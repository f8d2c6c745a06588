// KzString's comparisons, upper-casing and number conversions.

#include "kztools/inc/kzstring.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int32_t signOf(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

struct UpperRange {
    int first;
    int last;
    char to;
};

// Windows-1252 letters with accents lose them; the rest of the upper half stays as it is.
constexpr UpperRange kUpperRanges[] = {
    {'a', 'z', 0}, // 0: the matching capital
    {192, 198, 'A'}, {224, 230, 'A'}, {199, 199, 'C'}, {231, 231, 'C'}, {200, 203, 'E'}, {232, 235, 'E'},
    {204, 207, 'I'}, {236, 239, 'I'}, {209, 209, 'N'}, {241, 241, 'N'}, {210, 212, 'O'}, {214, 214, 'O'},
    {242, 246, 'O'}, {248, 248, 'O'}, {140, 140, 'O'}, {156, 156, 'O'}, {217, 220, 'U'}, {249, 252, 'U'},
    {221, 221, 'Y'}, {255, 255, 'Y'}, {222, 222, 'S'},
};

constexpr std::array<unsigned char, 256> makeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[size_t(code)] = static_cast<unsigned char>(code);
    for (const UpperRange& range : kUpperRanges) {
        for (int code = range.first; code <= range.last; ++code)
            table[size_t(code)] = static_cast<unsigned char>(range.to ? range.to : code - 'a' + 'A');
    }
    return table;
}

constexpr std::array<unsigned char, 256> kUpperTable = makeUpperTable();

// Only this many leading characters take part in toFloatingPoint.
constexpr int32_t kNumberScanLimit = 256;

} // namespace

int32_t KzString::compare(const KzObject& other) const {
    auto* string = dynamic_cast<const KzString*>(&other);
    if (!string)
        return 0;
    return signOf(strcmp(c_str(), string->c_str()));
}

// Two strings are equal when their texts are; without this every string would match every other.
bool KzString::equals(const KzObject& other) const {
    auto* string = dynamic_cast<const KzString*>(&other);
    return string && strcmp(c_str(), string->c_str()) == 0;
}

unsigned char KzString::upperCaseOf(unsigned char character) {
    return kUpperTable[character];
}

void KzString::upperCase() {
    for (int32_t i = 0; i < m_length; ++i)
        m_text[i] = static_cast<char>(upperCaseOf(static_cast<unsigned char>(m_text[i])));
}

int32_t KzString::comparePrefix(const char* other) const {
    if (!other)
        return -1;
    size_t length = std::min(size_t(m_length), strlen(other));
    return signOf(strncmp(c_str(), other, length));
}

int32_t KzString::compareNoCase(const char* other) const {
    if (!other)
        return -1;
    const auto* a = reinterpret_cast<const unsigned char*>(c_str());
    const auto* b = reinterpret_cast<const unsigned char*>(other);
    for (;; ++a, ++b) {
        int difference = tolower(*a) - tolower(*b);
        if (difference != 0 || *a == 0)
            return signOf(difference);
    }
}

// Decimal, 0x hexadecimal or 0 octal, as "%i" reads them; values beyond 32 bits are clamped.
int32_t KzString::toInteger() const {
    long long value = strtoll(c_str(), nullptr, 0);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void KzString::fromInteger(int32_t value) {
    char text[16];
    snprintf(text, sizeof(text), "%d", int(value));
    *this = text;
}

// Values are typed with engineering suffixes: "1.5m" is 1.5E6 and "2t" is 2E3. Everything that is
// not part of a plain number is dropped.
double KzString::toFloatingPoint() const {
    char number[2 * kNumberScanLimit + 1] = {};
    size_t used = 0;
    int32_t scanned = std::min(m_length, kNumberScanLimit);
    for (int32_t i = 0; i < scanned; ++i) {
        char c = m_text[i];
        if (c == '-' || c == '.' || c == 'E' || c == 'e' || isdigit(static_cast<unsigned char>(c))) {
            number[used++] = c;
        } else if (c == 'm' || c == 'M' || c == 't' || c == 'T') {
            number[used++] = 'E';
            number[used++] = (c == 'm' || c == 'M') ? '6' : '3';
        }
    }
    return strtod(number, nullptr);
}
