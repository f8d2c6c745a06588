/*
 * Prints the broken condition and its place to stderr, then aborts without returning.
 */
#include "platform/base/error.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void verificationFailed(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "VERIFY(%s) failed at %s:%d\n", expression, file, line);
    std::abort();
}

} // namespace platform
