/*
 * Holds the component interfaces behind a filter graph and the operations common to such graphs.
 * The constructor acquires them step by step and stops at the first essential failure, so later
 * methods test the pointer they need before using it. Build runs the derived class's three steps,
 * while Run, Stop and IsRunning each fetch the media control for one call and release it. Teardown
 * leaves disconnecting and removing to the derived class, which can use DisconnectDownstream for
 * the first.
 */
#include "cpl/audiographbase.h"

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/module.h"
#include "platform/files/files.h"
#include "platform/media/mediatype.h"
#include "platform/nls/codepage.h"

namespace cpl {

using namespace platform;
using namespace platform::media;

namespace {

// The longest friendly name compared, with its terminating zero, in bytes of the code page.
constexpr std::size_t kNameBytes = 80;
constexpr std::uint32_t kNameChars = 256;
// Deeper than any chain the graph holds: a connection that loops back ends the walk here.
constexpr int kMaxDepth = 16;

// Nulls the pointer as well, so a second release does nothing and loops can reuse the variable.
template <typename Interface> void release(Interface*& iface) {
    if (iface) {
        iface->Release();
        iface = nullptr;
    }
}

// Reads the name from the device's property bag and converts it to the system code page. No value
// means the bag or the name could not be read, and such a device matches nothing.
std::optional<std::string> friendlyName(IMoniker* moniker) {
    IPropertyBag* bag = nullptr;
    if (failed(moniker->BindToStorage(IID_IPropertyBag, reinterpret_cast<void**>(&bag))) || !bag)
        return std::nullopt;
    char16_t name[kNameChars] = {};
    HRESULT result = bag->Read(u"FriendlyName", name, kNameChars);
    bag->Release();
    if (failed(result))
        return std::nullopt;
    name[kNameChars - 1] = 0;
    return toAnsiCodePage(name, kNameBytes);
}

} // namespace

std::string graphLogPathFor(const std::string& programPath) {
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, the start of the whole
    // string.
    const std::size_t fileStart = programPath.find_last_of("\\/") + 1;
    const std::size_t dot = programPath.rfind('.');
    // A dot before the file name belongs to a folder: C:\a.b\prog becomes C:\a.b\prog.log, while
    // C:\a\prog.exe becomes C:\a\prog.log.
    if (dot == std::string::npos || dot < fileStart)
        return programPath + ".log";
    return programPath.substr(0, dot + 1) + "log";
}

CAudioGraphBase::CAudioGraphBase() {
    if (failed(coInitialize()))
        return;
    // Records that this object owes a matching coUninitialize, whatever fails later.
    m_comInitialised = true;
    openLog();
    if (failed(coCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, IID_ICaptureGraphBuilder2,
                                reinterpret_cast<void**>(&m_captureBuilder))))
        return;
    HRESULT made =
        coCreateInstance(CLSID_FilterGraph, nullptr, IID_IGraphBuilder, reinterpret_cast<void**>(&m_graph));
    if (failed(made))
        return;
    if (made == S_OK)
        m_graph->SetLogFile(m_logFile);
    coCreateInstance(CLSID_SystemDeviceEnum, nullptr, IID_ICreateDevEnum,
                     reinterpret_cast<void**>(&m_deviceEnumerator));
}

CAudioGraphBase::~CAudioGraphBase() {
    // The graph must let go of the log handle before it is closed below. The interfaces are
    // released before coUninitialize, since they may not be used after it.
    if (m_graph)
        m_graph->SetLogFile(INVALID_HANDLE_VALUE);
    release(m_graph);
    release(m_captureBuilder);
    release(m_deviceEnumerator);
    if (m_logFile != INVALID_HANDLE_VALUE)
        closeHandle(m_logFile);
    if (m_comInitialised)
        coUninitialize();
}

void CAudioGraphBase::openLog() {
    // A log that cannot be made (another program holds it) leaves the graph without one.
    const std::string program = getModuleFileName(nullptr);
    if (program.empty())
        return;
    m_logFile = createFile(graphLogPathFor(program), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

bool CAudioGraphBase::Build() {
    // Stops at the first failing step and undoes nothing, so what earlier steps made stays until
    // it is torn down.
    return CreateFilters() && AddFilters() && ConnectFilters();
}

// QueryInterface adds a reference, so a caller that gets a non-null result must release it.
IMediaControl* CAudioGraphBase::mediaControl() const {
    IMediaControl* control = nullptr;
    if (!m_graph || failed(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control))))
        return nullptr;
    return control;
}

HRESULT CAudioGraphBase::Run() {
    return control(&IMediaControl::Run);
}

HRESULT CAudioGraphBase::Stop() {
    return control(&IMediaControl::Stop);
}

HRESULT CAudioGraphBase::control(HRESULT (IMediaControl::*command)()) const {
    IMediaControl* control = mediaControl();
    if (!control)
        return E_FAIL;
    HRESULT result = (control->*command)();
    control->Release();
    return result;
}

bool CAudioGraphBase::IsRunning() const {
    IMediaControl* control = mediaControl();
    if (!control)
        return false;
    FilterState state = State_Stopped;
    // A timeout of 0 asks for the state without waiting for a change still in progress.
    HRESULT result = control->GetState(0, &state);
    control->Release();
    return succeeded(result) && state == State_Running;
}

void CAudioGraphBase::Teardown() {
    DisconnectFilters();
    RemoveFilters();
}

IBaseFilter* CAudioGraphBase::FindDeviceFilter(const Guid& category, const char* name) const {
    if (!m_deviceEnumerator)
        return nullptr;
    IEnumMoniker* devices = nullptr;
    // An empty category gives S_FALSE, which counts as success, so the test is for S_OK exactly.
    if (m_deviceEnumerator->CreateClassEnumerator(category, &devices, 0) != S_OK || !devices)
        return nullptr;
    IBaseFilter* found = nullptr;
    IMoniker* moniker = nullptr;
    while (devices->Next(1, &moniker, nullptr) == S_OK && moniker) {
        auto deviceName = friendlyName(moniker);
        IBaseFilter* filter = nullptr;
        // The name is compared first, so filters are created just for matching devices.
        if (deviceName && *deviceName == name &&
            succeeded(moniker->BindToObject(IID_IBaseFilter, reinterpret_cast<void**>(&filter))) && filter) {
            // A later device of the same name takes the place of an earlier one.
            release(found);
            found = filter;
        }
        release(moniker);
    }
    devices->Release();
    return found;
}

// Follows each output pin to the input pin it feeds and recurses into that filter before cutting
// the link, so the far end of the chain comes apart first.
void CAudioGraphBase::DisconnectDownstream(IBaseFilter* filter, int depth) const {
    IEnumPins* pins = nullptr;
    if (!m_graph || depth > kMaxDepth || failed(filter->EnumPins(&pins)) || !pins)
        return;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK && pin) {
        IPin* peer = nullptr;
        PinDirection direction = PINDIR_OUTPUT;
        if (succeeded(pin->ConnectedTo(&peer)) && peer && succeeded(peer->QueryDirection(&direction)) &&
            direction == PINDIR_INPUT) {
            PinInfo info{};
            if (succeeded(peer->QueryPinInfo(&info)) && info.pFilter) {
                DisconnectDownstream(info.pFilter, depth + 1);
                // QueryPinInfo hands over a reference to the filter, which has to be given back
                // here.
                info.pFilter->Release();
            }
            // Disconnect acts on one pin, so both ends of the connection need their own call.
            m_graph->Disconnect(peer);
            m_graph->Disconnect(pin);
        }
        release(peer);
        release(pin);
    }
    pins->Release();
}

} // namespace cpl
