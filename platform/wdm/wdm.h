#pragma once

// What a kernel-mode driver includes for the kernel's interface, as it would include the system's
// <wdm.h>: on Linux the model of this folder, its names brought into the global name space where
// the system has them; built for Windows (a native driver, not a program) the system's own DDK
// headers. The model declares the same names with the same calling shape, so one driver source
// builds against either.

#if defined(_WIN32)
// mingw-w64's wdm.h defines these two itself, for C; its intrinsics header would define them
// again, which C++ refuses. The DDK's own definitions are the ones kept.
#define __INTRINSIC_DEFINED_InterlockedBitTestAndSet
#define __INTRINSIC_DEFINED_InterlockedBitTestAndReset
#include <ddk/wdm.h>
#else
#include "platform/wdm/debug.h"
#include "platform/wdm/irp.h"
#include "platform/wdm/irql.h"
#include "platform/wdm/objects.h"
#include "platform/wdm/pool.h"
#include "platform/wdm/power.h"
#include "platform/wdm/sync.h"
#include "platform/wdm/types.h"

using namespace platform::wdm;
#endif
