/*
 * Builds JSON text by appending to one string, with the commas worked out from a stack that has
 * one flag per open bracket. Keys, values and opening brackets go through separate() first, so the
 * caller never places a comma. For example, beginObject, key a, value 1, key b, value 2, endObject
 * gives {"a":1,"b":2}.
 */
#include "tools/asiohost/jsonwriter.h"

#include <cmath>
#include <cstdio>

namespace asiohost {

std::string jsonEscaped(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, since a byte of 0x80 or more would be negative in a signed char and pass for a
        // control character. Such bytes are copied unchanged.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void JsonWriter::separate() {
    // The key has already placed the comma for this member, so its value must not add another.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_text += ',';
        m_first.back() = false;
    }
}

void JsonWriter::open(char bracket) {
    separate();
    m_text += bracket;
    m_first.push_back(true);
}

void JsonWriter::close(char bracket) {
    // The enclosing level needs no update: open() marked it as used before pushing this one.
    m_text += bracket;
    m_first.pop_back();
}

JsonWriter& JsonWriter::beginObject() {
    open('{');
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    open('[');
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(const std::string& name) {
    separate();
    m_text += jsonEscaped(name) + ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(const std::string& text) {
    separate();
    m_text += jsonEscaped(text);
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
    separate();
    m_text += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    separate();
    if (!std::isfinite(number)) {
        m_text += "null"; // JSON has no infinities
        return *this;
    }
    char text[32];
    // 17 significant digits bring back the same double when read: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", number);
    m_text += text;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    m_text += flag ? "true" : "false";
    return *this;
}

} // namespace asiohost
