#pragma once

// A manual clock for tests. While enabled, timeGetTime returns its value; advance moves it and
// then calls the advance listeners in the order they were added, on the advancing thread, with
// the new time. The simulated hardware steps its pacing from such a listener instead of from its
// real-time thread, so a test decides exactly how much time passes.
//
// Threads: any thread. Advances are serialised; a listener may read timeGetTime and may remove
// listeners (itself included), but must not advance the clock. removeListener returns only when
// no advance is calling that listener any more.

#include <cstdint>
#include <functional>

namespace platform {

class TestClock {
public:
    using Listener = std::function<void(std::uint32_t now)>;

    static void enable(std::uint32_t startMs = 0);
    static void disable();
    static bool isEnabled();
    // Does nothing while the test clock is disabled.
    static void advance(std::uint32_t milliseconds);

    // Returns an id for removeListener, never 0.
    static int addListener(Listener listener);
    static void removeListener(int id);
};

} // namespace platform
