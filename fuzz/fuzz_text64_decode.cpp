// Decodes arbitrary text: the size must follow from the length alone, and text made only of
// alphabet characters in whole groups must encode back to itself.

#include "kztools/inc/kztext64.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes = kztext64::decode(text);

    size_t expected = size / 4 * 3 + (size % 4 == 0 ? 0 : size % 4 - 1);
    if (bytes.size() != expected)
        abort();

    bool inAlphabet = true;
    for (char c : text)
        inAlphabet = inAlphabet && kztext64::valueOf(c) != 255;
    if (inAlphabet && size % 4 == 0 && kztext64::encode(bytes) != text)
        abort();
    return 0;
}
