/*
 * Defines the fixture's shared statics and registers a global environment whose teardown, after
 * the last test, calls endSession() once.
 */
#include "tests/windows/audio_wine_fixture.h"

namespace wine_audio {

std::unique_ptr<WineSession> WineAudio::s_session;
fs::path WineAudio::s_machine;
bool WineAudio::s_registered = false;

namespace {

struct SessionEnd : ::testing::Environment {
    void TearDown() override { WineAudio::endSession(); }
};

::testing::Environment* const g_sessionEnd = ::testing::AddGlobalTestEnvironment(new SessionEnd);

} // namespace

} // namespace wine_audio
