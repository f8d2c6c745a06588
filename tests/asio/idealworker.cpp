/*
 * Plays the driver's worker by hand in one loop: move the clock, look for a finished transfer,
 * pass its status to the driver, and at the end report how far the host's and the device's
 * counters moved.
 */
#include "tests/asio/idealworker.h"

#include "platform/kernel/event.h"

namespace arcus_test {

IdealRun streamIdeally(KzAsioDriver& driver, sim::SimDevice& sim, uint32_t ms, bool untilMissed) {
    IdealRun run;
    auto* device = static_cast<KzUsbAudioDevice*>(KzEngineProbe::manager(driver)->currentDevice());
    // On failure the test is marked failed and the caller gets a run of zeros.
    if (!device || !KzEngineProbe::startStreaming(driver)) {
        ADD_FAILURE() << "the device did not start";
        return run;
    }
    EngineHost& host = EngineHost::instance();
    const int switchesBefore = host.switches.load();
    const platform::StreamGlitches glitchesBefore = sim.engine().glitches();
    const kzaudio::StreamExchangeArea& area = device->exchangeArea();
    KzEngineProbe::setStarted(driver, true);
    StreamStatus status{};
    uint32_t t = 0;
    for (; t < ms; ++t) {
        platform::TestClock::advance(1);
        // Or-ed in at every step, so a flag that is cleared later still counts.
        run.discarded |= area.discardFlag.load() != 0;
        if (untilMissed && (run.discarded || sim.engine().glitches() != glitchesBefore))
            break;
        // The zero timeout polls: a blocking wait would stall, as only this loop advances the
        // clock.
        if (platform::waitForSingleObject(device->statusEvent(), 0) != platform::WAIT_OBJECT_0)
            continue;
        device->waitStatus(status);
        KzEngineProbe::processStatus(driver, status);
    }
    KzEngineProbe::setStarted(driver, false);
    KzEngineProbe::manager(driver)->stopStreaming();
    run.switches = host.switches.load() - switchesBefore;
    // Widened before multiplying; 500 ms at 48000 Hz gives 24000 frames, and fractions are cut
    // off.
    run.deviceFrames = int64_t(t) * sim.info().sampleRate / 1000;
    platform::StreamGlitches after = sim.engine().glitches();
    run.glitches = {after.underruns - glitchesBefore.underruns, after.overruns - glitchesBefore.overruns};
    return run;
}

} // namespace arcus_test
