#pragma once

// Software phono monitoring: the interface's recording device, through the RIAA equalisation
// filter, to its playback device. The recording and playback devices are found by friendly name,
// "ARCUS 12 USB(16/48)" before "ARCUS 12 USB(24/48)" (exactly, in this letter case); the RIAA
// filter is an outside component created by its class identifier. Inside the graph the filters are
// "Capture", "RIAA" and "Render", and the capture pin is set to 16-bit stereo PCM at the sample
// rate before it connects.
//
// Idle (no filters) -> built (three filters connected) -> running -> stopped -> torn down (idle).
// A build that fails ends idle. A device that is missing shows the framework's message box with
// string 130, "TheARCUS 12 USB device could not be found!", once per failed build; anything else
// that fails does so silently.
//
// Threads: the main (GUI) thread for everything. Owned by the main window, which lives as long as
// the program. Filters held carry a reference each.

#include "cpl/audiographbase.h"
#include "platform/media/mediatype.h"

#include <cstdint>

namespace cpl {

// The capture format: PCM, 2 channels, 16 bits, `rate` frames a second.
platform::media::MediaType phonoCaptureType(std::uint32_t rate);

class CPhonoGraph : public CAudioGraphBase {
public:
    static constexpr std::uint32_t kDefaultRate = 48000;
    static constexpr const char* kPreferredDevice = "ARCUS 12 USB(16/48)";
    static constexpr const char* kOtherDevice = "ARCUS 12 USB(24/48)";
    // The message of a missing device: string 130 of the program's string table.
    static constexpr int kNotFoundString = 130;

    CPhonoGraph();
    // Stops and tears down a graph still built, so nothing is left streaming or held.
    ~CPhonoGraph() override;

    // On a failure the filters made so far are released.
    bool Build() override;
    // And the filters released.
    void Teardown() override;

    void SetSampleRate(std::uint32_t rate) { m_sampleRate = rate; }
    std::uint32_t sampleRate() const { return m_sampleRate; }
    bool built() const { return m_capture || m_riaa || m_render; }

protected:
    bool CreateFilters() override;
    bool AddFilters() override;
    bool ConnectFilters() override;
    void DisconnectFilters() override;
    void RemoveFilters() override;
    virtual void ReleaseFilters();

private:
    platform::media::IBaseFilter* findEndpoint(const platform::Guid& category) const;
    bool connectFirstPins(platform::media::IBaseFilter* from, platform::media::IBaseFilter* to);
    void deviceMissing();

    std::uint32_t m_sampleRate = kDefaultRate;
    platform::media::IBaseFilter* m_capture = nullptr;
    platform::media::IBaseFilter* m_riaa = nullptr;
    platform::media::IBaseFilter* m_render = nullptr;
    platform::media::IAMStreamConfig* m_streamConfig = nullptr;
};

} // namespace cpl
