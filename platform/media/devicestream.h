#pragma once

// One audio device's streaming as the capture and render filters of that device share it: the
// kernel audio driver's control and stream files, the exchange area with its two rings and the
// status event. The device streams while at least one of its filters runs; the first start claims
// the device (a device streams for one client at a time, so a start while another program or
// stream holds it is VFW_E_DEVICE_IN_USE) and the last stop releases it.
//
// Threads: open, start and stop on the graph's thread. The area and the event are read and written
// by the streaming thread between start and stop (the capture filter reads the input ring, the
// render filter writes the output ring), without a lock.

#include "platform/com/com.h"
#include "platform/kernel/handle.h"
#include "platform/kzaudio/kzaudio.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::media {

class DeviceStream {
public:
    // The stream of the device whose kernel audio driver interface is `controlPath`; filters of
    // one device share one. Null when the device cannot be opened.
    static std::shared_ptr<DeviceStream> open(std::uint32_t devInst, const std::string& controlPath);
    ~DeviceStream();

    const kzaudio::DeviceInfo& info() const { return m_info; }
    HRESULT start();
    void stop();
    kzaudio::StreamExchangeArea& area() { return *m_area; }
    Handle event() const { return m_event; }
    bool gone() const;

private:
    DeviceStream() = default;

    std::uint32_t m_devInst = 0;
    Handle m_control = INVALID_HANDLE_VALUE;
    Handle m_stream = INVALID_HANDLE_VALUE;
    Handle m_event = 0;
    std::unique_ptr<kzaudio::StreamExchangeArea> m_area;
    std::uint32_t m_areaToken = 0;
    kzaudio::DeviceInfo m_info{};
    int m_users = 0;
};

} // namespace platform::media
