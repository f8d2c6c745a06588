#pragma once

// KzString: the toolkit's 8-bit string. The text is always NUL-terminated and never null; the
// buffer's capacity in bytes and the length in characters are tracked separately, and the growth
// rules below are part of its behaviour (other code sizes buffers from them).
//
// Ownership: the string owns its buffer; copies are deep. Threading: none of its own; a string
// belongs to one thread at a time.

#include "kztools/inc/kzobject.h"

#include <cstdarg>
#include <cstdint>
#include <memory>

class KzString : public KzObject {
public:
    static constexpr int32_t kTypeNumber = 30023;
    // Output of format beyond this many characters is cut.
    static constexpr int32_t kFormatLimit = 2047;

    KzString();
    KzString(const char* text); // null gives the empty string
    // count copies of fill; a fill of 0 gives an empty string with the same capacity.
    KzString(char fill, int32_t count);
    KzString(const KzString& other);
    KzString(KzString&& other);
    KzString& operator=(const KzString& other);
    KzString& operator=(KzString&& other);
    KzString& operator=(const char* text);
    ~KzString() override;

    int32_t typeNumber() const override { return kTypeNumber; }
    // Sign of strcmp against another string; 0 against anything that is not a string.
    int32_t compare(const KzObject& other) const override;
    bool equals(const KzObject& other) const override;

    const char* c_str() const { return m_text.get(); }
    int32_t length() const { return m_length; }
    int32_t capacity() const { return m_capacity; }
    bool isEmpty() const { return m_length == 0; }

    void append(const char* text);
    void append(char character);
    KzString& operator+=(const char* text);
    KzString& operator+=(char character);

    void format(const char* pattern, ...) __attribute__((format(printf, 2, 3)));
    void formatList(const char* pattern, va_list arguments);

    void setLength(int32_t length); // truncates, or pads with blanks
    void trimLeft();
    void trimRight();
    void replaceAll(const char* pattern, const char* replacement);
    int32_t find(const char* pattern) const;

    // Copies. Counts are clamped to the text; a position outside it gives the empty string.
    KzString left(int32_t count) const;
    KzString right(int32_t count) const;
    KzString mid(int32_t position, int32_t count) const;

    void upperCase(); // in place, through the toolkit's Windows-1252 table
    static unsigned char upperCaseOf(unsigned char character);

    int32_t comparePrefix(const char* other) const;
    int32_t compareNoCase(const char* other) const;

    int32_t toInteger() const;
    void fromInteger(int32_t value);
    double toFloatingPoint() const;

    char charAt(int32_t position) const;

    bool operator==(const KzString& other) const;
    bool operator==(const char* text) const;

private:
    void assign(const char* text, int32_t length);
    void reallocate(int32_t capacity);

    std::unique_ptr<char[]> m_text;
    int32_t m_capacity = 0;
    int32_t m_length = 0;
};
