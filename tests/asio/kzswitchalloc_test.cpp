// The buffer-switch path allocates nothing: every allocation of this test program is counted per
// thread, and the driver's worker thread must make none between two of its buffer switches while
// it streams on the test clock.

// The replacements pair malloc with free; the compiler cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "tests/asio/enginehost.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long t_allocations = 0;

} // namespace

void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using arcus_test::EngineTest;

TEST_F(EngineTest, TheWorkerAllocatesNothingBetweenSwitches) {
    plug("arcus12", 5);
    KzRegistryKey("SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings").writeDword("UseDithering", 1);
    createBuffers();
    constexpr int kFirst = 4;
    constexpr int kLast = 40;
    std::atomic<long> atFirst{-1};
    std::atomic<long> atLast{-1};
    std::atomic<int> seen{0};
    host().onSwitch = [&](int32_t) {
        int n = seen.fetch_add(1) + 1;
        if (n == kFirst)
            atFirst = t_allocations;
        if (n == kLast)
            atLast = t_allocations;
    };
    ASSERT_EQ(driver().start(), ASE_OK);
    ASSERT_TRUE(advanceUntil([&] { return atLast.load() >= 0; }));
    driver().stop();
    host().onSwitch = nullptr;
    EXPECT_EQ(atLast.load() - atFirst.load(), 0);
}

} // namespace
