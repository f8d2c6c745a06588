#pragma once

// Who the driver is to COM and to hosts: its class identifier (also the interface identifier its
// objects answer with the ASIO interface), its name and the library's file name.

#include "platform/com/com.h"

// {8E4A2C71-3B9D-4F06-A5E2-61C0D7B39F14}
inline constexpr platform::CLSID kArcusDriverClsid{
    0x8E4A2C71, 0x3B9D, 0x4F06, {0xA5, 0xE2, 0x61, 0xC0, 0xD7, 0xB3, 0x9F, 0x14}};

inline constexpr const char* kArcusDriverName = "Arcus 12 USB ASIO";
inline constexpr const char* kArcusLibraryFileName = "ARCUS12U.dll";
inline constexpr const char* kArcusThreadingModel = "Apartment";
