/*
 * Supplies a complete main function as a macro, to be expanded once per program, at namespace
 * scope outside any namespace.
 */
#pragma once

// The main of the control panel's benchmarks: headless windows, then the benchmarks of the program.

#include <benchmark/benchmark.h>

#include <cstdlib>

// The variable is set first so that it is in place before any benchmark body runs, though static
// initialisers run earlier still; the final 1 overwrites an inherited value.
#define ARCUS_CPL_BENCHMARK_MAIN()                                                                           \
    int main(int argc, char** argv) {                                                                        \
        setenv("ARCUS12_HEADLESS", "1", 1);                                                                  \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
