#pragma once

// The "msctls_progress32" class: a bar filled in proportion to its position within its range,
// moved by position, delta and step.

#include <cstdint>

namespace platform {

constexpr const char* PROGRESS_CLASS = "msctls_progress32";

constexpr std::uint32_t PBS_SMOOTH = 0x01;
constexpr std::uint32_t PBS_VERTICAL = 0x04;

constexpr std::uint32_t PBM_SETRANGE = 0x0401;
constexpr std::uint32_t PBM_SETPOS = 0x0402;
constexpr std::uint32_t PBM_DELTAPOS = 0x0403;
constexpr std::uint32_t PBM_SETSTEP = 0x0404;
constexpr std::uint32_t PBM_STEPIT = 0x0405;
constexpr std::uint32_t PBM_SETRANGE32 = 0x0406;
constexpr std::uint32_t PBM_GETRANGE = 0x0407;
constexpr std::uint32_t PBM_GETPOS = 0x0408;

struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

} // namespace platform
