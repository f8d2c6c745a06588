#include "sim/riaa/riaa_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace riaa {

namespace {

constexpr double kT1 = 3180e-6; // bass turnover pole
constexpr double kT2 = 318e-6;  // shelf zero
constexpr double kT3 = 75e-6;   // treble roll-off pole
constexpr int kZeros = 3;
constexpr int kFitPoints = 240;

using Complex = std::complex<double>;

double analogPower(double hz) {
    double w = 2 * std::numbers::pi * hz;
    auto s = Complex(0, w);
    return std::norm((1.0 + s * kT2) / ((1.0 + s * kT1) * (1.0 + s * kT3)));
}

// Solves the n×n system in place by elimination with partial pivoting.
template <std::size_t N> std::array<double, N> solve(std::array<std::array<double, N + 1>, N> m) {
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t pivot = i;
        for (std::size_t r = i + 1; r < N; ++r)
            if (std::abs(m[r][i]) > std::abs(m[pivot][i]))
                pivot = r;
        std::swap(m[i], m[pivot]);
        for (std::size_t r = 0; r < N; ++r) {
            if (r == i)
                continue;
            double f = m[r][i] / m[i][i];
            for (std::size_t c = i; c <= N; ++c)
                m[r][c] -= f * m[i][c];
        }
    }
    std::array<double, N> x{};
    for (std::size_t i = 0; i < N; ++i)
        x[i] = m[i][N] / m[i][i];
    return x;
}

// c0 + 2 Σ c_m cos(mω) ≈ |H(f)|² |D(e^jω)|², error relative to the right side.
std::array<double, kZeros + 1> fitAutocorrelation(double rate, double p1, double p3) {
    constexpr std::size_t n = kZeros + 1;
    std::array<std::array<double, n + 1>, n> normal{};
    double top = std::min(20000.0, 0.47 * rate);
    for (int k = 0; k < kFitPoints; ++k) {
        double hz = 10 * std::pow(top / 10, double(k) / (kFitPoints - 1));
        double w = 2 * std::numbers::pi * hz / rate;
        Complex zi = std::polar(1.0, -w);
        double target = analogPower(hz) * std::norm((1.0 - p1 * zi) * (1.0 - p3 * zi));
        std::array<double, n> row{};
        row[0] = 1 / target;
        for (std::size_t m = 1; m < n; ++m)
            row[m] = 2 * std::cos(double(m) * w) / target;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j)
                normal[i][j] += row[i] * row[j];
            normal[i][n] += row[i];
        }
    }
    return solve<n>(normal);
}

// The roots of the polynomial with coefficients `p` (p[0] + p[1] z + ...), by simultaneous
// iteration (Durand–Kerner).
template <std::size_t D> std::array<Complex, D> roots(const std::array<double, D + 1>& p) {
    std::array<Complex, D> z{};
    Complex seed(0.4, 0.9);
    for (std::size_t i = 0; i < D; ++i)
        z[i] = std::pow(seed, double(i));
    auto value = [&](Complex x) {
        Complex v = 1.0;
        for (std::size_t k = D; k-- > 0;)
            v = v * x + p[k] / p[D];
        return v;
    };
    for (int iteration = 0; iteration < 500; ++iteration) {
        for (std::size_t i = 0; i < D; ++i) {
            Complex d = 1.0;
            for (std::size_t j = 0; j < D; ++j)
                if (j != i)
                    d *= z[i] - z[j];
            z[i] -= value(z[i]) / d;
        }
    }
    return z;
}

} // namespace

Coefficients design(double rate) {
    double p1 = std::exp(-1 / (rate * kT1));
    double p3 = std::exp(-1 / (rate * kT3));
    auto c = fitAutocorrelation(rate, p1, p3);
    // z^3 · (c3 z^-3 + c2 z^-2 + c1 z^-1 + c0 + c1 z + c2 z² + c3 z³): its roots pair as r and 1/r;
    // the three inside the unit circle are the minimum-phase numerator's zeros.
    std::array<double, 2 * kZeros + 1> poly{c[3], c[2], c[1], c[0], c[1], c[2], c[3]};
    auto all = roots<2 * kZeros>(poly);
    std::sort(all.begin(), all.end(), [](Complex x, Complex y) { return std::abs(x) < std::abs(y); });
    std::array<Complex, kZeros + 1> b{1.0};
    for (int k = 0; k < kZeros; ++k)
        for (int i = k + 1; i > 0; --i)
            b[i] -= all[k] * b[i - 1];
    Coefficients out{{b[0].real(), b[1].real(), b[2].real(), b[3].real()}, {1.0, -(p1 + p3), p1 * p3}};
    double gain = std::pow(10.0, -responseDb(out, rate, 1000) / 20);
    for (double& x : out.b)
        x *= gain;
    return out;
}

double responseDb(const Coefficients& c, double rate, double hz) {
    Complex zi = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    Complex num = c.b[0] + zi * (c.b[1] + zi * (c.b[2] + zi * c.b[3]));
    Complex den = c.a[0] + zi * (c.a[1] + zi * c.a[2]);
    return 20 * std::log10(std::abs(num / den));
}

} // namespace riaa
