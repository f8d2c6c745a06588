#pragma once

// What every filter of the media graph shares: its state, its place in a graph, its pins and the
// way two pins agree on a type and connect. A filter derives from FilterBase, holds its pins as
// members and answers for them through the virtual functions below; the platform's own filters
// and outside components (loaded by class identifier) are built on it alike.
//
// A pin is part of its filter: its references are the filter's. An output pin holds its connected
// input pin and that pin's IMemInputPin with one reference each until it disconnects; an input pin
// holds the output pin connected to it.
//
// Threads: connect, disconnect and the state changes on the graph's thread (interfaces.h); the
// state is atomic so that the streaming thread and GetState read it safely. deliver and receive run
// on the streaming thread, allocate nothing and take no lock: connections change only while the
// filter is stopped, when no streaming thread runs.

#include "platform/media/comobject.h"
#include "platform/media/interfaces.h"

#include <atomic>
#include <string>
#include <vector>

namespace platform::media {

class FilterBase;

class PinBase final : public IPin, public IMemInputPin {
public:
    PinBase(FilterBase& filter, PinDirection direction, std::u16string name);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Connect(IPin* receivePin, const MediaType* type) override;
    HRESULT ReceiveConnection(IPin* connector, const MediaType* type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(MediaType* type) override;
    HRESULT QueryPinInfo(PinInfo* info) override;
    HRESULT QueryDirection(PinDirection* direction) override;
    HRESULT QueryAccept(const MediaType* type) override;
    HRESULT GetMediaType(std::uint32_t index, MediaType* type) override;

    HRESULT Receive(const std::uint8_t* data, std::uint32_t bytes) override;

    bool isConnected() const { return m_peer != nullptr; }
    const MediaType& connectionType() const { return m_type; }
    PinDirection direction() const { return m_direction; }
    const std::u16string& name() const { return m_name; }
    // Output pins, streaming thread: passes whole frames to the connected input.
    HRESULT deliver(const std::uint8_t* data, std::uint32_t bytes);

private:
    bool tryConnect(IPin* receivePin, const MediaType& type);
    void forget();

    FilterBase& m_filter;
    PinDirection m_direction;
    std::u16string m_name;
    IPin* m_peer = nullptr;
    IMemInputPin* m_peerInput = nullptr; // output pins only
    MediaType m_type;
};

class FilterBase : public IBaseFilter, public RefCounted {
public:
    explicit FilterBase(const CLSID& clsid) : m_clsid(clsid) {}

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(std::int64_t start) override;
    HRESULT GetState(std::uint32_t milliseconds, FilterState* state) override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(const char16_t* id, IPin** pin) override;
    HRESULT QueryFilterInfo(FilterInfo* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, const char16_t* name) override;

    FilterState state() const { return m_state.load(std::memory_order_acquire); }
    std::size_t pinCount() const { return m_pins.size(); }
    PinBase* pin(std::size_t index) const { return index < m_pins.size() ? m_pins[index] : nullptr; }

    // What the pins ask of their filter. checkType: whether `pin` connects with `type` now.
    // pinType: the pin's preferred types from index 0 (VFW_S_NO_MORE_ITEMS past the last).
    virtual bool checkType(const PinBase& pin, const MediaType& type) = 0;
    virtual HRESULT pinType(const PinBase& pin, std::uint32_t index, MediaType* type) = 0;
    virtual void pinConnected(PinBase&) {}
    virtual void pinDisconnected(PinBase&) {}
    // Samples arriving at an input pin (streaming thread).
    virtual HRESULT receive(PinBase&, const std::uint8_t*, std::uint32_t) { return E_NOTIMPL; }
    // Further interfaces of a pin (IAMStreamConfig, IPinCategory); E_NOINTERFACE by default.
    virtual HRESULT pinInterface(PinBase&, const IID&, void**) { return E_NOINTERFACE; }

protected:
    // Pins are members of the derived filter, added in its constructor.
    void addPin(PinBase& pin) { m_pins.push_back(&pin); }
    // Start and stop streaming; called only when the state really changes.
    virtual HRESULT onRun() { return S_OK; }
    virtual void onStop() {}
    // Reports to the graph the filter joined; any thread.
    void notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2);

private:
    CLSID m_clsid;
    std::vector<PinBase*> m_pins;
    std::atomic<FilterState> m_state{State_Stopped};
    IFilterGraph* m_graph = nullptr;        // not held: the graph holds the filter
    IMediaEventSink* m_eventSink = nullptr; // the graph's, not held either
    std::u16string m_name;
};

// Wide names from plain ASCII text, for filters' and pins' fixed names.
std::u16string widen(const char* text);
// A wide name as UTF-8, for logs.
std::string narrow(const char16_t* text);

} // namespace platform::media
