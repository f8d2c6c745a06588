#pragma once

// A small JSON writer: values are appended in order and commas placed by nesting level. Strings
// are escaped; numbers are written as they are. The caller balances begin and end.

#include <cstdint>
#include <string>
#include <vector>

namespace asiohost {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of the current object.
    JsonWriter& key(const std::string& name);
    JsonWriter& value(const std::string& text);
    JsonWriter& value(const char* text) { return value(std::string(text)); }
    JsonWriter& value(int64_t number);
    JsonWriter& value(int32_t number) { return value(static_cast<int64_t>(number)); }
    JsonWriter& value(double number);
    JsonWriter& value(bool flag);

    const std::string& text() const { return m_text; }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string m_text;
    std::vector<bool> m_first; // per open level: nothing written in it yet
    bool m_afterKey = false;
};

std::string jsonEscaped(const std::string& text);

} // namespace asiohost
