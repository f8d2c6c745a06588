// Decompresses arbitrary bytes. Whatever comes out must survive a round trip of its own, and a
// smaller output limit must give a prefix of the unlimited output.

#include "kztools/inc/kzlzwcodec.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KzLzwCodec codec;
    std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> output = codec.decompress(input);

    // Keep each run quick: the heavy check only on outputs of moderate size.
    if (output.size() <= (1u << 20) && codec.decompress(codec.compress(output)) != output)
        abort();

    size_t limit = output.size() / 2;
    std::vector<uint8_t> limited = codec.decompress(input, limit);
    if (limited.size() > limit || !std::equal(limited.begin(), limited.end(), output.begin()))
        abort();
    return 0;
}
