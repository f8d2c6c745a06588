// KzFont: stream form of the font description.

#include "kztools/inc/kzfont.h"

#include "kztools/inc/kzbytebuffer.h"

namespace {

void readFlag(KzByteBuffer& buffer, uint8_t& flag) {
    // Starts from the current flag, so a read that leaves the local alone keeps the setting.
    bool value = flag != 0;
    buffer.readBool(value);
    flag = value;
}

} // namespace

void KzFont::write(KzByteBuffer& buffer) const {
    buffer.writeString(face);
    buffer.writeInt32(height);
    buffer.writeBool(bold);
    buffer.writeBool(italic);
    buffer.writeBool(underline);
    buffer.writeBool(strikeout);
}

// The fields must be read in the order in which write() stores them.
void KzFont::read(KzByteBuffer& buffer) {
    // Read into a temporary so that an incomplete string leaves face unchanged.
    KzString storedFace;
    if (buffer.readString(storedFace))
        face = storedFace;
    buffer.readInt32(height);
    readFlag(buffer, bold);
    readFlag(buffer, italic);
    readFlag(buffer, underline);
    readFlag(buffer, strikeout);
}
