#pragma once

// A media filter graph of the control panel's own: the platform's component use for the thread,
// the graph with its log file beside the program, the capture-graph helper that finds pins and
// interfaces on filters, and the system device enumerator that finds the machine's audio devices
// by friendly name. Build, run, stop and tear down are the same for every graph; which filters it
// holds and how they connect is the derived graph's.
//
// The log file is made afresh (emptied) each time a graph is constructed, whether or not it is
// ever built: the program's own path with "log" in place of its extension, or with ".log" added
// when the program's file has none.
//
// A graph whose construction failed part way stays as far as it got: every later operation then
// fails (no device is found, nothing can be added or run).
//
// Threads: the thread that constructs it, and only that thread, for everything; it initialises the
// platform's component use there and ends it in the destructor. Owned by its creator; the
// interfaces held here carry a reference each, released in the destructor.

#include "platform/kernel/handle.h"
#include "platform/media/interfaces.h"

#include <string>

namespace cpl {

// The log file's name for the program at `programPath` (a Windows path).
std::string graphLogPathFor(const std::string& programPath);

class CAudioGraphBase {
public:
    CAudioGraphBase();
    virtual ~CAudioGraphBase();
    CAudioGraphBase(const CAudioGraphBase&) = delete;
    CAudioGraphBase& operator=(const CAudioGraphBase&) = delete;

    // CreateFilters, AddFilters and ConnectFilters, each only after the one before succeeded.
    virtual bool Build();
    // The graph's media control; a negative result is a failure.
    virtual platform::HRESULT Run();
    virtual platform::HRESULT Stop();
    // DisconnectFilters, then RemoveFilters.
    virtual void Teardown();
    bool IsRunning() const;

    bool empty() const { return m_graph == nullptr; }
    platform::Handle logFile() const { return m_logFile; }

protected:
    virtual bool CreateFilters() = 0;
    virtual bool AddFilters() = 0;
    virtual bool ConnectFilters() = 0;
    virtual void DisconnectFilters() = 0;
    virtual void RemoveFilters() = 0;

    // The device of `category` whose friendly name, in the system's code page, is `name` exactly
    // (the last such when several are); null when there is none. The filter carries a reference.
    platform::media::IBaseFilter* FindDeviceFilter(const platform::Guid& category, const char* name) const;
    // Disconnects every connection downstream of `filter`, the farthest first. Filters stay.
    void DisconnectDownstream(platform::media::IBaseFilter* filter, int depth = 0) const;

    platform::media::ICaptureGraphBuilder2* m_captureBuilder = nullptr;
    platform::media::IGraphBuilder* m_graph = nullptr;
    platform::media::ICreateDevEnum* m_deviceEnumerator = nullptr;

private:
    platform::media::IMediaControl* mediaControl() const;
    // One command of the graph's media control; E_FAIL without one.
    platform::HRESULT control(platform::HRESULT (platform::media::IMediaControl::*command)()) const;
    void openLog();

    platform::Handle m_logFile = platform::INVALID_HANDLE_VALUE;
    bool m_comInitialised = false;
};

} // namespace cpl
