#pragma once

// The device side of USB Audio Class control requests: a setup packet and its data stage. The
// kernel driver stand-in passes each IOCTL_KZ_CONTROL_REQUEST here after checking that the data
// buffer holds `length` bytes, and serialises the calls per device; implementations need no lock.

#include <cstdint>
#include <span>

namespace sim {

inline constexpr uint8_t kRequestTypeClassInterfaceOut = 0x21;
inline constexpr uint8_t kRequestTypeClassInterfaceIn = 0xA1;
inline constexpr uint8_t kSetCur = 0x01;
inline constexpr uint8_t kGetCur = 0x81;
inline constexpr uint8_t kGetMin = 0x82;
inline constexpr uint8_t kGetMax = 0x83;
inline constexpr uint8_t kGetRes = 0x84;

struct ControlSetup {
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint16_t length = 0;
    bool operator==(const ControlSetup&) const = default;
};

class ClassControlTarget {
public:
    virtual ~ClassControlTarget() = default;
    // data has exactly setup.length bytes: read for host-to-device, filled for device-to-host.
    // False is a stalled request; nothing is changed then.
    virtual bool handle(const ControlSetup& setup, std::span<uint8_t> data) = 0;
};

// Makes the next N requests fail as a stalled transfer would, so callers' retries can be tested.
class FailureInjection {
public:
    void failNext(int count) { m_remaining = count; }
    // True when this request is to fail; counts it.
    bool consume() {
        if (m_remaining <= 0)
            return false;
        --m_remaining;
        return true;
    }
    int remaining() const { return m_remaining; }

private:
    int m_remaining = 0;
};

} // namespace sim
