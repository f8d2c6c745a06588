#pragma once

// The graph's log: text lines written to the file the graph was given (platform/files), each
// ending in CR LF. Without a file nothing is written. The file stays its owner's.
//
// Threads: the graph's thread only.

#include "platform/com/com.h"
#include "platform/kernel/handle.h"

#include <string>

namespace platform::media {

class IPin;

class GraphLog {
public:
    void setFile(Handle file) { m_file = file; }
    void line(const std::string& text) const;

private:
    Handle m_file = INVALID_HANDLE_VALUE;
};

// "ok", or the result in hexadecimal with its name where the graph knows one.
std::string resultText(HRESULT result);
// The connection type of a pin as "PCM 2 ch 16 bit 48000 Hz", or "not connected".
std::string typeText(IPin* pin);

} // namespace platform::media
