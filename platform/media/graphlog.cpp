/*
 * Turns results and connection types into short text and writes finished lines to the graph's log
 * file.
 */
#include "platform/media/graphlog.h"

#include "platform/files/files.h"
#include "platform/media/interfaces.h"

#include <cstdio>

namespace platform::media {

void GraphLog::line(const std::string& text) const {
    // Both values mean that no log is wanted.
    if (m_file == 0 || m_file == INVALID_HANDLE_VALUE)
        return;
    std::string out = text + "\r\n";
    std::uint32_t written = 0;
    // The outcome is ignored, so a log that cannot be written does not disturb the graph.
    writeFile(m_file, out.data(), static_cast<std::uint32_t>(out.size()), &written);
}

// VFW_E_NOT_CONNECTED gives "error 0x80040209 (not connected)"; a code missing from the table
// gives the number alone. Other success codes, such as S_FALSE, also read "ok".
std::string resultText(HRESULT result) {
    struct Named {
        HRESULT code;
        const char* name;
    };
    static constexpr Named names[] = {
        {VFW_E_CANNOT_CONNECT, "no connection is possible"},
        {VFW_E_TYPE_NOT_ACCEPTED, "the type is not accepted"},
        {VFW_E_ALREADY_CONNECTED, "already connected"},
        {VFW_E_NOT_CONNECTED, "not connected"},
        {VFW_E_NOT_IN_GRAPH, "not in the graph"},
        {VFW_E_NOT_STOPPED, "not stopped"},
        {VFW_E_DEVICE_IN_USE, "the device is in use"},
        {VFW_E_NO_CAPTURE_HARDWARE, "the device is gone"},
    };
    if (succeeded(result))
        return "ok";
    char text[96];
    std::snprintf(text, sizeof text, "error 0x%08X", static_cast<unsigned>(result));
    std::string out = text;
    for (const Named& n : names)
        if (n.code == result)
            out += std::string(" (") + n.name + ")";
    return out;
}

std::string typeText(IPin* pin) {
    MediaType type;
    if (!pin || pin->ConnectionMediaType(&type) != S_OK)
        return "not connected";
    auto f = pcmFormatOf(type);
    if (!f)
        return "a type other than PCM";
    char text[80];
    // Fits with room to spare: three 32-bit numbers of ten digits make 46 characters.
    std::snprintf(text, sizeof text, "PCM %u ch %u bit %u Hz", unsigned(f->channels),
                  unsigned(f->bitsPerSample), unsigned(f->samplesPerSec));
    return text;
}

} // namespace platform::media
