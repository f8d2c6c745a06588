/*
 * Hands out 32-bit numbers that stand for caller-owned memory, kept in one mutex-guarded map from
 * registration until release.
 */
#include "platform/kernel/addresstoken.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct Region {
    void* memory;
    std::size_t size;
};

struct TokenTable {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, Region> regions;
    std::uint32_t next = 1;
};

TokenTable& tokens() {
    static TokenTable* instance = new TokenTable; // never destroyed: released during exit too
    return *instance;
}

} // namespace

std::uint32_t registerAddressToken(void* memory, std::size_t size) {
    if (!memory)
        return 0;
    auto& t = tokens();
    std::lock_guard lock(t.mutex);
    // The counter may wrap: zero is skipped because it means failure, and emplace refuses a token
    // that is still registered, so the loop moves on to the next number.
    for (;;) {
        std::uint32_t token = t.next++;
        if (token != 0 && t.regions.emplace(token, Region{memory, size}).second)
            return token;
    }
}

void* resolveAddressToken(std::uint32_t token, std::size_t neededSize) {
    auto& t = tokens();
    std::lock_guard lock(t.mutex);
    auto it = t.regions.find(token);
    // A region registered with 64 bytes resolves for a need of 64 but not of 65.
    if (it == t.regions.end() || it->second.size < neededSize)
        return nullptr;
    return it->second.memory;
}

void releaseAddressToken(std::uint32_t token) {
    auto& t = tokens();
    std::lock_guard lock(t.mutex);
    t.regions.erase(token);
}

} // namespace platform
