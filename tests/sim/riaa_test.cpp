/*
 * Plays generated tones through the equaliser and compares their level with the published playback
 * curve at two sample rates, then checks that an overdriven signal is limited. measureDb() makes a
 * new equaliser for each tone, so no filter state is carried from one to the next. The rate has to
 * be set with prepare() before process() runs.
 */
#include "sim/riaa/riaa_equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// The RIAA playback curve as published, in dB relative to 1 kHz.
struct TablePoint {
    double hz, db;
};
constexpr TablePoint kRiaaTable[] = {
    {20, 19.27},     {25, 18.95},   {31.5, 18.48},  {40, 17.79},     {50, 16.95},     {63, 15.85},
    {80, 14.51},     {100, 13.09},  {125, 11.56},   {160, 9.81},     {200, 8.22},     {250, 6.68},
    {315, 5.18},     {400, 3.78},   {500, 2.65},    {630, 1.64},     {800, 0.75},     {1000, 0.00},
    {1250, -0.74},   {1600, -1.64}, {2000, -2.59},  {2500, -3.70},   {3150, -5.04},   {4000, -6.61},
    {5000, -8.21},   {6300, -9.98}, {8000, -11.89}, {10000, -13.73}, {12500, -15.61}, {16000, -17.71},
    {20000, -19.62},
};

// The level in dB (re full scale) of a 0.05 full-scale tone after the equaliser, measured on the
// left channel over two seconds (whole cycles of every table frequency) after half a second to
// settle.
double measureDb(double rate, double hz) {
    riaa::Equalizer eq;
    eq.prepare(rate);
    // At 48000 Hz this is 24000 and 96000 frames. Two seconds hold 63 whole cycles of 31.5 Hz, so
    // the sum below is not skewed by a partial cycle.
    const auto settle = std::uint32_t(rate / 2), window = std::uint32_t(2 * rate);
    std::vector<std::int16_t> in(2 * std::size_t(settle + window)), out(in.size());
    for (std::size_t n = 0; n < settle + window; ++n) {
        auto v =
            std::int16_t(std::lround(0.05 * 32767 * std::sin(2 * std::numbers::pi * hz * double(n) / rate)));
        in[2 * n] = in[2 * n + 1] = v;
    }
    eq.process(in.data(), out.data(), settle + window);
    std::complex<double> bin;
    for (std::size_t n = settle; n < settle + window; ++n)
        bin += double(out[2 * n]) * std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / rate);
    // Correlating a sine of amplitude A over the window sums to A * window / 2, hence the factor 2
    // and the division.
    return 20 * std::log10(2 * std::abs(bin) / window / 32767);
}

TEST(RiaaEqualizer, FollowsThePublishedCurve) {
    for (double rate : {44100.0, 48000.0}) {
        // Deviations are taken from this level, so an overall gain error fails here and not at
        // every frequency.
        double reference = measureDb(rate, 1000);
        EXPECT_NEAR(reference, 20 * std::log10(0.05), 0.05) << "0 dB at 1 kHz";
        std::printf("RIAA deviation at %.0f Hz:", rate);
        for (const auto& p : kRiaaTable) {
            double deviation = measureDb(rate, p.hz) - reference - p.db;
            std::printf(" %g:%+.3f", p.hz, deviation);
            EXPECT_NEAR(deviation, 0, p.hz <= 10000 ? 0.1 : 0.5) << p.hz << " Hz at " << rate;
        }
        std::printf("\n");
    }
}

TEST(RiaaEqualizer, LoudBassSaturatesInsteadOfWrapping) {
    riaa::Equalizer eq;
    eq.prepare(48000);
    // A constant full-scale input is boosted like the lowest bass and exceeds 16 bits; a wrapped
    // sample would turn negative.
    std::vector<std::int16_t> in(2 * 48000, 32767), out(in.size());
    eq.process(in.data(), out.data(), 48000);
    EXPECT_EQ(out.back(), 32767);
    for (std::int16_t v : out)
        ASSERT_GE(v, 0);
}

} // namespace
