// The KzString forms of the byte buffer's string encoding, kept apart so that code using only the
// buffer does not pull in the string class.

#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzstring.h"

#include <string>

void KzByteBuffer::writeString(const KzString& value) {
    writeInt32(value.length() + 1);
    write(value.c_str(), value.length());
    writeByte(0);
}

bool KzByteBuffer::readString(KzString& value) {
    // The text stops at the first NUL either way, so going through std::string loses nothing.
    std::string text;
    bool complete = readString(text);
    value = text.c_str();
    return complete;
}
