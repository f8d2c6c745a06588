#pragma once

// The published identity of the outside RIAA equalisation filter: the class identifier under which
// it is registered in the machine (HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32) and created with
// coCreateInstance, and the names of its pins. Shared by the filter and the programs that use it.
//
// The filter has one input pin "In" that takes PCM, 2 channels, 16 bits, at 44100 or 48000 Hz, and
// one output pin "Out" that gives the same format, equalised with the RIAA playback curve
// (0 dB at 1 kHz).

#include "platform/base/guid.h"

namespace riaa {

constexpr platform::Guid CLSID_RiaaEqualizer{
    0x7C3E91A4, 0x52D0, 0x4B6F, {0x8E, 0x17, 0x2A, 0x94, 0xC5, 0x60, 0x3D, 0xB8}};

// Where `machine filter install riaa` puts the filter's library in the machine.
inline constexpr const char* kLibraryPath = "C:\\WINDOWS\\system32\\riaaeq.dll";

} // namespace riaa
