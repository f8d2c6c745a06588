#pragma once

// KzUsbAudioDevice: a device served by the kernel audio driver. It holds two files on the device's
// interface path (control requests on the path itself, streaming requests on the path followed by
// "\IO"), the status event the kernel driver signals while streaming, and the token by which the
// kernel driver finds the exchange area.
//
// Requests that need an open device fail without a device call when the handle they travel on is
// closed. Threads: as KzAudioDevice. The device manager owns the object (reference counted).

#include "asio/kzaudiodevice.h"

#include <string>

class KzUsbAudioDevice : public KzAudioDevice {
public:
    KzUsbAudioDevice(const char* devicePath, int32_t deviceNumber);
    ~KzUsbAudioDevice() override;

    bool setStreaming(bool start, int32_t startLevel, uint16_t bufferSize) override;
    bool waitStatus(StreamStatus& status) override;
    void getStatus(StreamStatus& status) override;
    bool getHardwareBlock(kzaudio::HardwareBlock& block) override;
    bool setHardwareBlock(kzaudio::HardwareBlock& block) override;
    bool setStreamMode(uint8_t mode) override;
    bool setFormat(const kzaudio::DeviceFormat& format) override;
    bool setRate(uint32_t rate) override;
    bool identify(const KzRegistryKey& settings) override;
    bool controlRequest(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request, uint16_t value,
                        uint16_t index, uint16_t length, uint8_t* data) override;
    bool setTransferLength(uint32_t ms) override;
    bool getInfo(kzaudio::DeviceInfo& info) override;
    int32_t getClockSource() override;
    bool setClockSource(int32_t source) override;
    void close(bool keepControlHandle) override;
    bool open() override;
    bool isOpen() const override;
    platform::Handle controlHandle() const override { return m_control; }

    const std::string& devicePath() const { return m_path; }
    bool isStreaming() const { return m_streaming.load(std::memory_order_relaxed); }
    platform::Handle statusEvent() const { return m_event; }
    // The exchange area, for tests that play the kernel driver's part.
    kzaudio::StreamExchangeArea& exchangeArea() { return *m_area; }

private:
    // A request whose values travel in the output buffer with an empty input buffer.
    bool request(platform::Handle file, uint32_t code, void* buffer, uint32_t size,
                 uint32_t* returned = nullptr);
    bool readName(uint32_t code, KzString& name);
    void checkVersion();
    void resetArea(int32_t startLevel);

    std::string m_path;
    platform::Handle m_control = platform::INVALID_HANDLE_VALUE;
    platform::Handle m_stream = platform::INVALID_HANDLE_VALUE;
    platform::Handle m_event = 0;
    uint32_t m_areaToken = 0;
    std::atomic<bool> m_streaming{false};
    int32_t m_startLevel = 1000;
    uint16_t m_bufferSize = 256;
};
