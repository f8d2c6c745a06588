#pragma once

// The interfaces of the media filter graph: filters with pins that connect and pass audio, the
// graph that holds and connects them and runs them together, the system device enumerator that
// finds the machine's audio endpoints by category and friendly name, and the capture-graph helper
// that finds pins and interfaces on filters. Like every interface of the platform's component model
// (platform/com/com.h), each is an abstract class whose virtual functions are in table order, so a
// filter built in another library (an outside component found by class identifier) plugs in.
//
// Ownership: every interface pointer handed out carries one reference the receiver releases
// (pins from EnumPins, FindPin, ConnectedTo; filters in PinInfo and from FindFilterByName;
// monikers; the graph from GetFiltergraph). Pointers passed in are borrowed for the call; what a
// callee keeps it AddRefs itself (the graph keeps a reference on each filter it holds, a filter
// keeps none on its graph).
//
// Threads: the graph, its filters' control functions (pins, connect, run, stop, state), the
// enumerator and the helper are called from the one thread that owns the graph, as the control
// panel's main thread does; none of them may be called while another call on the same graph is in
// progress. Samples travel on the streaming thread of the filter that produces them (a capture
// filter's own thread): IMemInputPin::Receive runs there, allocates nothing and takes no lock.
// Run and Stop start and end that thread; Stop returns once it has ended.

#include "platform/com/com.h"
#include "platform/kernel/handle.h"
#include "platform/media/mediatype.h"

#include <cstdint>

namespace platform::media {

// Interface identifiers.
constexpr IID IID_IPin{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x01}};
constexpr IID IID_IEnumPins{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x02}};
constexpr IID IID_IBaseFilter{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x03}};
constexpr IID IID_IMemInputPin{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x04}};
constexpr IID IID_IFilterGraph{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x05}};
constexpr IID IID_IGraphBuilder{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x06}};
constexpr IID IID_IMediaControl{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x07}};
constexpr IID IID_IMediaEventSink{
    0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x08}};
constexpr IID IID_IMediaEvent{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x09}};
constexpr IID IID_ICreateDevEnum{
    0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x0A}};
constexpr IID IID_IEnumMoniker{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x0B}};
constexpr IID IID_IMoniker{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x0C}};
constexpr IID IID_IPropertyBag{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x0D}};
constexpr IID IID_ICaptureGraphBuilder2{
    0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x0E}};
constexpr IID IID_IAMStreamConfig{
    0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x0F}};
constexpr IID IID_IPinCategory{0x5B2E4C20, 0x7A31, 0x4D8E, {0x9F, 0x02, 0x6C, 0x1A, 0x3B, 0x40, 0xE2, 0x10}};

// Results of the graph beside those of com.h.
constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204);
constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022A);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = static_cast<HRESULT>(0x8004025F);
constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224);
constexpr HRESULT VFW_E_DUPLICATE_NAME = static_cast<HRESULT>(0x8004028E);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216);
constexpr HRESULT VFW_E_NO_CAPTURE_HARDWARE = static_cast<HRESULT>(0x80040280);
// The device is held by another program or another stream.
constexpr HRESULT VFW_E_DEVICE_IN_USE = static_cast<HRESULT>(0x80040281);
constexpr HRESULT HRESULT_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007A);

enum PinDirection : std::int32_t { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FilterState : std::int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// Event codes a filter reports to its graph (IMediaEventSink) and a program reads (IMediaEvent).
constexpr std::int32_t EC_ERRORABORT = 0x03;  // param1: the HRESULT that stopped the stream
constexpr std::int32_t EC_DEVICE_LOST = 0x1F; // param2: 0 the device went away

constexpr std::uint32_t kMaxNameChars = 128;

class IBaseFilter;
class IFilterGraph;

struct PinInfo {
    IBaseFilter* pFilter; // with a reference the caller releases
    PinDirection dir;
    char16_t achName[kMaxNameChars];
};

struct FilterInfo {
    char16_t achName[kMaxNameChars];
    IFilterGraph* pGraph; // with a reference the caller releases; null when not in a graph
};

class IPin : public IUnknown {
public:
    // On an output pin: connect to `receivePin`, with `type` or (null) a type both accept.
    virtual HRESULT Connect(IPin* receivePin, const MediaType* type) = 0;
    // On an input pin: called by the output pin that connects to it.
    virtual HRESULT ReceiveConnection(IPin* connector, const MediaType* type) = 0;
    // This end only; S_FALSE when it was not connected.
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    virtual HRESULT ConnectionMediaType(MediaType* type) = 0;
    virtual HRESULT QueryPinInfo(PinInfo* info) = 0;
    virtual HRESULT QueryDirection(PinDirection* direction) = 0;
    // S_OK when the pin would connect with `type`, S_FALSE otherwise.
    virtual HRESULT QueryAccept(const MediaType* type) = 0;
    // The pin's preferred types, from index 0; VFW_S_NO_MORE_ITEMS past the last.
    virtual HRESULT GetMediaType(std::uint32_t index, MediaType* type) = 0;

protected:
    ~IPin() = default;
};

class IEnumPins : public IUnknown {
public:
    // Up to `count` pins; S_FALSE when fewer were left. `fetched` may be null when count is 1.
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumPins() = default;
};

// An input pin's sample entry, reached from the connected output pin by QueryInterface.
class IMemInputPin : public IUnknown {
public:
    // `bytes` of whole frames of the connection's format; the data is the caller's and valid for
    // the call only. Streaming thread: allocates nothing, takes no lock.
    virtual HRESULT Receive(const std::uint8_t* data, std::uint32_t bytes) = 0;

protected:
    ~IMemInputPin() = default;
};

class IBaseFilter : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(std::int64_t start) = 0;
    virtual HRESULT GetState(std::uint32_t milliseconds, FilterState* state) = 0;
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT FindPin(const char16_t* id, IPin** pin) = 0;
    virtual HRESULT QueryFilterInfo(FilterInfo* info) = 0;
    // Called by the graph when it adds (graph set) or removes (graph null) the filter.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, const char16_t* name) = 0;

protected:
    ~IBaseFilter() = default;
};

// Filters report what happens while streaming; the graph implements it and filters find it by
// QueryInterface on the graph they joined. Any thread.
class IMediaEventSink : public IUnknown {
public:
    virtual HRESULT Notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2) = 0;

protected:
    ~IMediaEventSink() = default;
};

class IMediaEvent : public IUnknown {
public:
    // The oldest event not yet taken; E_ABORT-like E_FAIL after `milliseconds` with none.
    virtual HRESULT GetEvent(std::int32_t* code, std::intptr_t* param1, std::intptr_t* param2,
                             std::uint32_t milliseconds) = 0;

protected:
    ~IMediaEvent() = default;
};

class IFilterGraph : public IUnknown {
public:
    // A null or empty name gets one made up; a name in use is VFW_E_DUPLICATE_NAME.
    virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) = 0;
    // Disconnects the filter's pins first.
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT FindFilterByName(const char16_t* name, IBaseFilter** filter) = 0;
    // Connects the two pins with exactly `type` (null: a type both accept), no filter between.
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const MediaType* type) = 0;
    // One end of a connection; S_FALSE when it was not connected.
    virtual HRESULT Disconnect(IPin* pin) = 0;

protected:
    ~IFilterGraph() = default;
};

class IGraphBuilder : public IFilterGraph {
public:
    // Intelligent connect: direct when the input accepts the output's type, else through a
    // converter filter the graph adds itself; VFW_E_CANNOT_CONNECT when neither works.
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    // The graph writes its log lines to this file (platform/files); 0 or INVALID_HANDLE_VALUE:
    // no log. The file stays the caller's.
    virtual HRESULT SetLogFile(Handle file) = 0;

protected:
    ~IGraphBuilder() = default;
};

// Found on the graph by QueryInterface.
class IMediaControl : public IUnknown {
public:
    // Runs every filter, downstream first; a filter that fails stops the others again.
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    // The graph's state; S_OK when settled. A stream that ended on an error leaves it stopped.
    virtual HRESULT GetState(std::int32_t milliseconds, FilterState* state) = 0;

protected:
    ~IMediaControl() = default;
};

class IPropertyBag : public IUnknown {
public:
    // The property as a zero-terminated wide string in `value` (capacity in characters);
    // E_INVALIDARG for an unknown property, HRESULT_INSUFFICIENT_BUFFER when it does not fit.
    virtual HRESULT Read(const char16_t* property, char16_t* value, std::uint32_t capacity) = 0;

protected:
    ~IPropertyBag() = default;
};

// One device of a category. BindToStorage gives its IPropertyBag ("FriendlyName"), BindToObject
// its filter (IBaseFilter); VFW_E_NO_CAPTURE_HARDWARE when the device went away meanwhile.
class IMoniker : public IUnknown {
public:
    virtual HRESULT BindToObject(const IID& iid, void** object) = 0;
    virtual HRESULT BindToStorage(const IID& iid, void** object) = 0;

protected:
    ~IMoniker() = default;
};

class IEnumMoniker : public IUnknown {
public:
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumMoniker() = default;
};

class ICreateDevEnum : public IUnknown {
public:
    // The devices of the category as they are now; S_FALSE and a null enumerator when there are
    // none. `flags` is reserved (0).
    virtual HRESULT CreateClassEnumerator(const Guid& category, IEnumMoniker** monikers,
                                          std::uint32_t flags) = 0;

protected:
    ~ICreateDevEnum() = default;
};

// A pin's category, on the pins that have one (a capture filter's output: PIN_CATEGORY_CAPTURE).
class IPinCategory : public IUnknown {
public:
    virtual HRESULT GetCategory(Guid* category) = 0;

protected:
    ~IPinCategory() = default;
};

// The format of a capture pin, found on the pin.
class IAMStreamConfig : public IUnknown {
public:
    // VFW_E_TYPE_NOT_ACCEPTED when the device cannot take it; VFW_E_ALREADY_CONNECTED once connected
    // with another type. The pin's format is unchanged after a failure.
    virtual HRESULT SetFormat(const MediaType* type) = 0;
    virtual HRESULT GetFormat(MediaType* type) = 0;

protected:
    ~IAMStreamConfig() = default;
};

class ICaptureGraphBuilder2 : public IUnknown {
public:
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
    // The interface `iid` on the first pin of `filter` that matches `category` (null: any) and
    // `type` (null: any major type), or on the filter itself when category is null and it has it.
    virtual HRESULT FindInterface(const Guid* category, const Guid* type, IBaseFilter* filter, const IID& iid,
                                  void** object) = 0;
    // The `index`th pin of `source` (a filter or a pin's filter) in `direction` matching category
    // and major type (null: any), unconnected ones only when `unconnected`.
    virtual HRESULT FindPin(IUnknown* source, PinDirection direction, const Guid* category, const Guid* type,
                            bool unconnected, std::int32_t index, IPin** pin) = 0;

protected:
    ~ICaptureGraphBuilder2() = default;
};

} // namespace platform::media
