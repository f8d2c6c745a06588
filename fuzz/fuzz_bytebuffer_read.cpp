// Reads arbitrary bytes through a borrowed buffer, choosing each read from the data itself, as a
// loader walking untrusted records would. Positions must stay inside the buffer throughout.

#include "kztools/inc/kzbytebuffer.h"

#include <cstdlib>
#include <vector>

namespace {

void readOne(KzByteBuffer& buffer, uint8_t choice) {
    int32_t value = 0;
    uint16_t shortValue = 0;
    bool flag = false;
    std::string text;
    KzByteBuffer block;
    switch (choice % 7) {
    case 0:
        buffer.readInt32(value);
        break;
    case 1:
        buffer.readInt16(shortValue);
        break;
    case 2:
        buffer.readBool(flag);
        break;
    case 3:
        buffer.readString(text);
        if (text.find('\0') != std::string::npos)
            abort();
        break;
    case 4:
        buffer.readBlock(block);
        if (block.writePosition() != block.size() || block.isBorrowed())
            abort();
        break;
    case 5:
        buffer.skip(buffer.peek(0) - 128);
        break;
    default:
        buffer.peek(buffer.peek(1));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy so that ASan catches any read past the end.
    std::vector<uint8_t> copy(data, data + size);
    KzByteBuffer buffer(copy.data(), static_cast<int>(copy.size()));
    while (!buffer.atEnd()) {
        int before = buffer.remaining();
        uint8_t choice = 0;
        buffer.readByte(choice);
        readOne(buffer, choice);
        if (buffer.remaining() < 0 || buffer.remaining() >= before || buffer.readPosition() > buffer.size())
            abort();
    }
    return 0;
}
