#pragma once

// The RIAA playback (de-emphasis) equaliser as a digital filter for one sample rate. The analog
// curve has the time constants 3180 µs and 75 µs (poles) and 318 µs (zero). The digital filter
// keeps the two poles where they belong (matched to the sampled time constants) and takes three
// zeros fitted so that its magnitude follows the analog curve from 10 Hz up to 20 kHz (or 0.47 of
// the rate): the squared magnitude the numerator must have is linear in its autocorrelation, which
// is fitted by least squares of the relative error and then factored into its minimum-phase
// polynomial. Normalised to 0 dB at 1 kHz.
//
// Plain functions of values; any thread. The design allocates nothing but is not meant for the
// streaming path: it runs when a filter starts.

namespace riaa {

struct Coefficients {
    double b[4]; // numerator, z^0 .. z^-3
    double a[3]; // denominator, a[0] = 1
};

// For rates from 32 kHz up.
Coefficients design(double rate);

// The magnitude of the designed filter at `hz`, in dB.
double responseDb(const Coefficients& c, double rate, double hz);

} // namespace riaa
