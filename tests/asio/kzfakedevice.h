#pragma once

// A device without a kernel driver behind it, for the parts of KzAudioDevice that only need a
// DeviceInfo, a descriptor block and the exchange area: the test sets all three directly.

#include "asio/kzaudiodevice.h"

#include <cstring>

class KzFakeDevice : public KzAudioDevice {
public:
    explicit KzFakeDevice(KzUsbId id = {0, 0}) : KzAudioDevice(7) {
        std::memset(m_descriptors.get(), 0, sizeof(kzaudio::DescriptorBlock));
        m_descriptors->vendorId = id.vendor;
        m_descriptors->productId = id.product;
    }

    // The format the device reports, prepared and started with.
    void run(const kzaudio::DeviceInfo& info, int32_t frames) {
        m_info = info;
        m_infoValid = true;
        prepareStreams(frames);
        m_startInfo = info;
    }
    kzaudio::DeviceInfo m_info{};
    bool m_infoValid = false;
    kzaudio::DescriptorBlock& descriptors() { return *m_descriptors; }
    kzaudio::StreamExchangeArea& area() { return *m_area; }

    bool setStreaming(bool, int32_t, uint16_t) override { return false; }
    bool waitStatus(StreamStatus&) override { return false; }
    void getStatus(StreamStatus&) override {}
    bool getHardwareBlock(kzaudio::HardwareBlock&) override { return false; }
    bool setHardwareBlock(kzaudio::HardwareBlock&) override { return false; }
    bool setStreamMode(uint8_t) override { return false; }
    bool setFormat(const kzaudio::DeviceFormat&) override { return false; }
    bool setRate(uint32_t) override { return false; }
    bool controlRequest(uint8_t, uint8_t, uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint8_t*) override {
        return false;
    }
    bool setTransferLength(uint32_t) override { return false; }
    bool getInfo(kzaudio::DeviceInfo& info) override {
        info = m_infoValid ? m_info : kzaudio::DeviceInfo{};
        return m_infoValid;
    }
    int32_t getClockSource() override { return 0; }
    bool setClockSource(int32_t) override { return false; }
    void close(bool) override {}
    bool open() override { return false; }
    bool isOpen() const override { return false; }
    platform::Handle controlHandle() const override { return platform::INVALID_HANDLE_VALUE; }
};
