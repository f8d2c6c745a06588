#pragma once

// The interface's own hardware block in one of its modes (the layout "arcus", arcus_mixer.h):
// the output pairs, the input selector, the monitor, the two sync sources and the input-monitoring
// row where the mode has them, every value at 0 dB. Written in place and allocating nothing, so the
// native stand-in driver builds it too. Threads: any.

#include "platform/kzaudio/kzaudio.h"

namespace sim {

void buildArcusBlock(int mode, kzaudio::HardwareBlock& block);

} // namespace sim
