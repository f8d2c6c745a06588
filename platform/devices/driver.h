#pragma once

// The driver model. A driver serves the devices whose node names its service: it answers opens of
// their paths with a DriverFile, the I/O control requests on that file, and the file's close (its
// destruction). The kernel audio driver of the simulation is one such driver.
//
// Threads: open and ioctl may be called from any thread, several at once, with no platform lock
// held. Requests on one file are not serialised: the driver guards its own state.
// Ownership: the platform owns each DriverFile and destroys it when the program closes the last
// handle to it, or when its driver unregisters. The driver object itself belongs to whoever
// registered it and must outlive its registration.

#include <cstdint>
#include <memory>
#include <string>

namespace platform::devices {

class DriverFile {
public:
    virtual ~DriverFile() = default;

    // A buffered request. `in` and `out` are the same system buffer of max(inLen, outLen) bytes,
    // holding the caller's input at the call and zeros past it. Set `returned` to the bytes of
    // output to give back (at most outLen). Returns ERROR_SUCCESS or a Windows error code; on an
    // error nothing reaches the caller's output buffer.
    virtual std::uint32_t ioctl(std::uint32_t code, const void* in, std::uint32_t inLen, void* out,
                                std::uint32_t outLen, std::uint32_t& returned) = 0;

    // Whether requests still reach this file once its device is gone. A kernel-mode driver's
    // stack stays until its last file closes and answers them itself; a driver of the process
    // gets none, and the caller gets ERROR_DEVICE_NOT_CONNECTED.
    virtual bool servesAfterRemoval() const { return false; }
};

class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;

    // `subPath` is what followed the interface path in the opened name, e.g. "\IO", or empty.
    // On failure return null and set `error` to a Windows error code.
    virtual std::unique_ptr<DriverFile> open(std::uint32_t devInst, const std::string& subPath,
                                             std::uint32_t& error) = 0;

    // The device is gone. Its files get no further requests (unless they serve after removal);
    // they are still destroyed as usual.
    // Called on the thread that removed the device, which may be the driver's own thread inside
    // surpriseRemove: hold no lock across that call that this one takes.
    virtual void deviceRemoved(std::uint32_t /*devInst*/) {}
};

// False when the service already has a driver.
bool registerDriver(const std::string& service, DeviceDriver* driver);
// Destroys the files the driver still has open (their handles then fail every request). Call it
// only while none of the driver's requests is under way, e.g. at shutdown.
void unregisterDriver(const std::string& service);

} // namespace platform::devices
