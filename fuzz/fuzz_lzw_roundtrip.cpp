// Compresses arbitrary bytes and decompresses the result: it must give the input back.

#include "kztools/inc/kzlzwcodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KzLzwCodec codec;
    std::vector<uint8_t> input(data, data + size);
    if (codec.decompress(codec.compress(input)) != input)
        abort();
    return 0;
}
