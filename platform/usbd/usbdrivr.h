#pragma once

// What a USB function driver includes for the bus driver interface, as it would include the
// system's <usbdrivr.h>: the model's usb.h on Linux, the system's usb.h, usbioctl.h and usbdlib.h
// when built for Windows as a native driver.

#include "platform/wdm/wdm.h"

#if defined(_WIN32)
// mingw-w64's USB headers declare the bus interface's routines without C linkage of their own.
extern "C" {
#include <ddk/usbdrivr.h>
}
#else
#include "platform/usbd/usb.h"

using namespace platform::usbd;
#endif
