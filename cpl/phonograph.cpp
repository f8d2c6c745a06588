/*
 * Runs sound from a capture device through the RIAA equalizer to a render device as a filter
 * graph. CreateFilters obtains the filters, AddFilters puts them into the graph and ConnectFilters
 * links them, each relying on the pointers the step before left. A failure in CreateFilters is
 * passed on as null pointers, not as a false result. The class owns its four interface pointers
 * until ReleaseFilters.
 */
#include "cpl/phonograph.h"

#include "framework/messagebox.h"

#include "platform/com/activation.h"
#include "platform/messagebox/messagebox.h"
#include "platform/riaa/riaa.h"

#include <cstring>

namespace cpl {

using namespace platform;
using namespace platform::media;

namespace {

// Nulling the caller's pointer makes a repeated release harmless, as when deviceMissing has
// already dropped what a failed Build releases again.
template <typename Interface> void release(Interface*& iface) {
    if (iface) {
        iface->Release();
        iface = nullptr;
    }
}

} // namespace

MediaType phonoCaptureType(std::uint32_t rate) {
    WaveFormatEx format{};
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = 2;
    format.samplesPerSec = rate;
    // Two channels of 16 bits make 4 bytes per frame, so 44100 Hz gives 176400 bytes per second.
    format.avgBytesPerSec = 4 * rate;
    format.blockAlign = 4;
    format.bitsPerSample = 16;
    format.cbSize = 0;
    MediaType type;
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    type.bFixedSizeSamples = 1;
    type.bTemporalCompression = 0;
    type.lSampleSize = 4;
    type.formattype = FORMAT_WaveFormatEx;
    type.cbFormat = sizeof format;
    std::memcpy(type.pbFormat, &format, sizeof format);
    return type;
}

CPhonoGraph::CPhonoGraph() = default;

CPhonoGraph::~CPhonoGraph() {
    if (!built())
        return;
    if (IsRunning())
        Stop();
    // Called here because the base class's destructor can no longer reach this class's overrides.
    Teardown();
}

bool CPhonoGraph::Build() {
    if (CAudioGraphBase::Build())
        return true;
    // CreateFilters overwrites the pointers without releasing them, so a failed build must not
    // leave references behind.
    ReleaseFilters();
    return false;
}

void CPhonoGraph::Teardown() {
    // The base goes first, while the pointers are still set: DisconnectFilters and RemoveFilters
    // skip null ones.
    CAudioGraphBase::Teardown();
    ReleaseFilters();
}

IBaseFilter* CPhonoGraph::findEndpoint(const Guid& category) const {
    if (IBaseFilter* filter = FindDeviceFilter(category, kPreferredDevice))
        return filter;
    return FindDeviceFilter(category, kOtherDevice);
}

void CPhonoGraph::deviceMissing() {
    fw::MessageBox(kNotFoundString, mb::kOk | mb::kIconError);
    ReleaseFilters();
}

bool CPhonoGraph::CreateFilters() {
    m_capture = findEndpoint(CLSID_AudioInputDeviceCategory);
    if (!m_capture) {
        deviceMissing();
        return true;
    }
    if (!m_captureBuilder ||
        failed(m_captureBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, nullptr, m_capture, IID_IAMStreamConfig,
                                               reinterpret_cast<void**>(&m_streamConfig))) ||
        !m_streamConfig) {
        ReleaseFilters();
        return true;
    }
    if (failed(coCreateInstance(riaa::CLSID_RiaaEqualizer, nullptr, IID_IBaseFilter,
                                reinterpret_cast<void**>(&m_riaa))) ||
        !m_riaa) {
        ReleaseFilters();
        return true;
    }
    m_render = findEndpoint(CLSID_AudioRendererCategory);
    // This also releases the capture filter and the equalizer found above.
    if (!m_render)
        deviceMissing();
    // What is missing now makes AddFilters fail.
    return true;
}

bool CPhonoGraph::AddFilters() {
    // m_riaa needs no test of its own: when its creation fails, CreateFilters releases m_capture
    // too.
    const bool added =
        m_graph && m_capture && m_render && succeeded(m_graph->AddFilter(m_capture, u"Capture")) &&
        succeeded(m_graph->AddFilter(m_riaa, u"RIAA")) && succeeded(m_graph->AddFilter(m_render, u"Render"));
    if (!added)
        RemoveFilters();
    return added;
}

bool CPhonoGraph::connectFirstPins(IBaseFilter* from, IBaseFilter* to) {
    IPin* output = nullptr;
    IPin* input = nullptr;
    m_captureBuilder->FindPin(from, PINDIR_OUTPUT, nullptr, nullptr, false, 0, &output);
    m_captureBuilder->FindPin(to, PINDIR_INPUT, nullptr, nullptr, false, 0, &input);
    const bool connected = output && input && succeeded(m_graph->Connect(output, input));
    // Both pins are released whether or not the connection succeeded, and a pin that was not found
    // is skipped.
    release(output);
    release(input);
    return connected;
}

bool CPhonoGraph::ConnectFilters() {
    if (!m_capture || !m_render || !m_captureBuilder || !m_graph)
        return false;
    const MediaType format = phonoCaptureType(m_sampleRate);
    if (m_streamConfig)
        m_streamConfig->SetFormat(&format);
    if (m_riaa && connectFirstPins(m_capture, m_riaa) && connectFirstPins(m_riaa, m_render))
        return true;
    // The first link may stand when the second fails, so it is undone here.
    DisconnectFilters();
    return false;
}

void CPhonoGraph::DisconnectFilters() {
    if (m_capture)
        DisconnectDownstream(m_capture);
}

void CPhonoGraph::RemoveFilters() {
    if (!m_graph)
        return;
    for (IBaseFilter* filter : {m_capture, m_riaa, m_render})
        if (filter)
            m_graph->RemoveFilter(filter);
}

void CPhonoGraph::ReleaseFilters() {
    // The stream configuration was obtained from the capture filter and goes before it.
    release(m_streamConfig);
    release(m_capture);
    release(m_riaa);
    release(m_render);
}

} // namespace cpl
