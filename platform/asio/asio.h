#pragma once

// The ASIO driver interface as hosts rely on it: its types, codes and the IASIO interface table.
// Written from the published binary interface. Fields that are `long` on the original 32-bit
// platform are 32 bits wide here too, so records keep their layout.
//
// Threads: IASIO operations arrive on host threads; bufferSwitch is called on the driver's worker
// thread. The host owns the callback record and the buffer-info array; the driver owns the buffers.

#include "platform/com/com.h"

#include <cstdint>

using ASIOBool = std::int32_t;
constexpr ASIOBool ASIOFalse = 0;
constexpr ASIOBool ASIOTrue = 1;

using ASIOError = std::int32_t;
constexpr ASIOError ASE_OK = 0;
constexpr ASIOError ASE_SUCCESS = 0x3F4847A0; // the answer of future() that means "done"
constexpr ASIOError ASE_NotPresent = -1000;
constexpr ASIOError ASE_HWMalfunction = -999;
constexpr ASIOError ASE_InvalidParameter = -998;
constexpr ASIOError ASE_InvalidMode = -997;
constexpr ASIOError ASE_SPNotAdvancing = -996;
constexpr ASIOError ASE_NoClock = -995;
constexpr ASIOError ASE_NoMemory = -994;

using ASIOSampleRate = double;

// 64-bit counts split into halves, as on the original platform.
struct ASIOSamples {
    std::uint32_t hi;
    std::uint32_t lo;
};
struct ASIOTimeStamp {
    std::uint32_t hi;
    std::uint32_t lo;
};

using ASIOSampleType = std::int32_t;
constexpr ASIOSampleType ASIOSTInt16MSB = 0;
constexpr ASIOSampleType ASIOSTInt24MSB = 1;
constexpr ASIOSampleType ASIOSTInt32MSB = 2;
constexpr ASIOSampleType ASIOSTInt16LSB = 16;
constexpr ASIOSampleType ASIOSTInt24LSB = 17;
constexpr ASIOSampleType ASIOSTInt32LSB = 18;

struct ASIOClockSource {
    std::int32_t index;
    std::int32_t associatedChannel;
    std::int32_t associatedGroup;
    ASIOBool isCurrentSource;
    char name[32];
};

struct ASIOChannelInfo {
    std::int32_t channel; // in
    ASIOBool isInput;     // in
    ASIOBool isActive;
    std::int32_t channelGroup;
    ASIOSampleType type;
    char name[32];
};

struct ASIOBufferInfo {
    ASIOBool isInput;        // in
    std::int32_t channelNum; // in
    void* buffers[2];        // out: the two halves of the double buffer
};

struct ASIOTime; // only named by the time-info callback, which this driver never calls

struct ASIOCallbacks {
    void (*bufferSwitch)(std::int32_t doubleBufferIndex, ASIOBool directProcess);
    void (*sampleRateDidChange)(ASIOSampleRate rate);
    std::int32_t (*asioMessage)(std::int32_t selector, std::int32_t value, void* message, double* opt);
    ASIOTime* (*bufferSwitchTimeInfo)(ASIOTime* params, std::int32_t doubleBufferIndex,
                                      ASIOBool directProcess);
};

struct ASIOInputMonitor {
    std::int32_t input;
    std::int32_t output;
    std::int32_t gain;
    ASIOBool state;
    std::int32_t pan;
};

// Selectors of the host's asioMessage callback.
constexpr std::int32_t kAsioSelectorSupported = 1;
constexpr std::int32_t kAsioEngineVersion = 2;
constexpr std::int32_t kAsioResetRequest = 3;
constexpr std::int32_t kAsioBufferSizeChange = 4;
constexpr std::int32_t kAsioResyncRequest = 5;
constexpr std::int32_t kAsioLatenciesChanged = 6;
constexpr std::int32_t kAsioSupportsTimeInfo = 7;
constexpr std::int32_t kAsioSupportsTimeCode = 8;

// Selectors of IASIO::future.
constexpr std::int32_t kAsioEnableTimeCodeRead = 1;
constexpr std::int32_t kAsioDisableTimeCodeRead = 2;
constexpr std::int32_t kAsioSetInputMonitor = 3;
constexpr std::int32_t kAsioCanInputMonitor = 9;
constexpr std::int32_t kAsioCanTimeInfo = 10;
constexpr std::int32_t kAsioCanTimeCode = 11;

// The driver's interface table: IUnknown, then the 21 operations in this order.
class IASIO : public platform::IUnknown {
public:
    virtual ASIOBool init(void* systemHandle) = 0;
    virtual void getDriverName(char* name) = 0; // at most 32 bytes with the NUL
    virtual std::int32_t getDriverVersion() = 0;
    virtual void getErrorMessage(char* text) = 0; // at most 128 bytes with the NUL
    virtual ASIOError start() = 0;
    virtual ASIOError stop() = 0;
    virtual ASIOError getChannels(std::int32_t* inputs, std::int32_t* outputs) = 0;
    virtual ASIOError getLatencies(std::int32_t* input, std::int32_t* output) = 0;
    virtual ASIOError getBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                    std::int32_t* granularity) = 0;
    virtual ASIOError canSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError getSampleRate(ASIOSampleRate* rate) = 0;
    virtual ASIOError setSampleRate(ASIOSampleRate rate) = 0;
    virtual ASIOError getClockSources(ASIOClockSource* clocks, std::int32_t* count) = 0;
    virtual ASIOError setClockSource(std::int32_t index) = 0;
    virtual ASIOError getSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) = 0;
    virtual ASIOError getChannelInfo(ASIOChannelInfo* info) = 0;
    virtual ASIOError createBuffers(ASIOBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                                    ASIOCallbacks* callbacks) = 0;
    virtual ASIOError disposeBuffers() = 0;
    virtual ASIOError controlPanel() = 0;
    virtual ASIOError future(std::int32_t selector, void* parameter) = 0;
    virtual ASIOError outputReady() = 0;

protected:
    ~IASIO() = default;
};
