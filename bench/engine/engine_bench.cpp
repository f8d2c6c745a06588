// The CPU time of one buffer switch as the worker performs it, as a share of the buffer period:
// stamp the clock, read one buffer of input from the ring through the input stream into the host
// buffers, call an empty host callback, convert the host's output through the output stream and
// write it into the output ring. All eight channels of each direction are active, 24 bits on the
// device and on the host, with dithering off. The kernel driver's side of the rings is played by
// topping up the input ring and draining the output ring outside the timed region, for as many
// switches at a time as the rings hold: the clock is read around that batch, never around a single
// switch, since stopping and starting the benchmark's timer costs more than a switch of 32 frames.

#include "asio/kzhostbuffer.h"
#include "asio/kzperformance.h"
#include "asio/kzsampleclock.h"
#include "asio/kzsamplestream.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/kzaudio/kzring.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 8;
constexpr int kDeviceBits = 24;
constexpr int kHostBits = 24;

void emptyCallback(int32_t, int32_t) {
    benchmark::ClobberMemory();
}

struct Switcher {
    explicit Switcher(int frames) : frames(frames) {
        bytes = frames * kChannels * 3;
        scratch.reset(new uint8_t[size_t(bytes)]());
        input.configure(scratch.get(), kChannels, kDeviceBits, frames, false, false, true);
        output.configure(scratch.get(), kChannels, kDeviceBits, frames, false, false, true);
        for (int half = 0; half < 2; ++half)
            for (int k = 0; k < kChannels; ++k) {
                (void)buffers[half][k].allocate(kHostBits, frames);
                (void)buffers[2 + half][k].allocate(kHostBits, frames);
                table[half][k] = &buffers[half][k];
                table[2 + half][k] = &buffers[2 + half][k];
            }
        area = std::make_unique<kzaudio::StreamExchangeArea>();
        kzaudio::ringReset(area->input);
        kzaudio::ringReset(area->output);
        feed.assign(size_t(bytes), 0x5A);
        drain.assign(size_t(bytes), 0);
    }

    void step() {
        clock.stampSwitch();
        kzaudio::ringRead(area->input, scratch.get(), uint32_t(bytes));
        input.toHost(table[half], kChannels, false);
        emptyCallback(half, 1);
        output.fromHost(table[2 + half], kChannels, false);
        kzaudio::ringWrite(area->output, scratch.get(), uint32_t(bytes));
        half = 1 - half;
    }

    // The kernel driver's part for `switches` switches, untimed: their input in, the output out.
    void device(int switches) {
        for (int i = 0; i < switches; ++i)
            kzaudio::ringWrite(area->input, feed.data(), uint32_t(bytes));
        while (kzaudio::ringRead(area->output, drain.data(), uint32_t(bytes)) > 0) {
        }
    }

    int frames;
    int bytes = 0;
    int half = 0;
    std::unique_ptr<uint8_t[]> scratch;
    KzSampleStream input;
    KzSampleStream output;
    KzHostBuffer buffers[4][kChannels];
    KzHostBuffer* table[4][kChannels] = {};
    std::unique_ptr<kzaudio::StreamExchangeArea> area;
    KzSampleClock clock;
    std::vector<uint8_t> feed;
    std::vector<uint8_t> drain;
};

void bufferSwitch(benchmark::State& state) {
    int mode = int(state.range(0));
    auto rate = uint32_t(state.range(1));
    KzPerformanceMode figures;
    applyPerformanceMode(mode, figures);
    auto switcher = std::make_unique<Switcher>(figures.bufferSize);
    switcher->clock.resetClock(figures.bufferSize, rate, 0);
    const int batch = int(kzaudio::kRingCapacity) / switcher->bytes;
    // One iteration is one switch on average over its batch.
    for (auto _ : state) {
        switcher->device(batch);
        auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i)
            switcher->step();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count() / batch);
    }
    // Seconds of CPU per switch divided by the seconds of audio it moves.
    double periodSeconds = double(figures.bufferSize) / rate;
    state.counters["period_share"] = benchmark::Counter(
        periodSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["frames"] = figures.bufferSize;
}

BENCHMARK(bufferSwitch)
    ->ArgNames({"mode", "rate"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {44100, 48000, 96000}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
