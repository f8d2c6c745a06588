/*
 * Implements the connection and state logic that concrete filters inherit. Connect on an output
 * pin runs through candidate types; for each, tryConnect asks its own filter, then the receiving
 * pin's ReceiveConnection, and stores the peer once both agree. Pins keep no type rules themselves
 * but call back into their filter for them. Samples then go from deliver straight into the peer's
 * Receive, which hands them to the receiving filter. Run, Pause and Stop change an atomic state
 * around onRun and onStop, and pins refuse to connect or disconnect unless it reads stopped.
 */
#include "platform/media/filterbase.h"

#include <algorithm>

namespace platform::media {

namespace {

void copyName(const std::u16string& name, char16_t (&out)[kMaxNameChars]) {
    // One place is kept for the ending zero; longer names are cut.
    std::size_t n = std::min<std::size_t>(name.size(), kMaxNameChars - 1);
    std::copy_n(name.begin(), n, out);
    out[n] = 0;
}

class PinEnumerator final : public IEnumPins, public RefCounted {
public:
    // Pins are members of the filter, so holding it keeps them alive while they are enumerated.
    explicit PinEnumerator(FilterBase& filter) : m_filter(filter) { m_filter.AddRef(); }

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IEnumPins)
            return hand(static_cast<IEnumPins*>(this), object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override {
        if (!pins || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        // Asking a one-pin filter for three pins yields one and S_FALSE. Each pin comes with a
        // reference the caller must release.
        for (; n < count && m_next < m_filter.pinCount(); ++n, ++m_next) {
            pins[n] = m_filter.pin(m_next);
            pins[n]->AddRef();
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        m_next = std::min(m_filter.pinCount(), m_next + count);
        return m_next < m_filter.pinCount() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_next = 0;
        return S_OK;
    }

private:
    ~PinEnumerator() override { m_filter.Release(); }

    FilterBase& m_filter;
    std::size_t m_next = 0;
};

} // namespace

std::u16string widen(const char* text) {
    std::u16string out;
    // The unsigned cast keeps bytes above 127 from turning into large sign-extended characters.
    for (; text && *text; ++text)
        out.push_back(static_cast<unsigned char>(*text));
    return out;
}

std::string narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) {
        char32_t c = *text;
        // One, two or three bytes by value: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// --- PinBase ---

PinBase::PinBase(FilterBase& filter, PinDirection direction, std::u16string name)
    : m_filter(filter), m_direction(direction), m_name(std::move(name)) {}

HRESULT PinBase::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IPin)
        return hand(static_cast<IPin*>(this), object);
    if (iid == IID_IMemInputPin && m_direction == PINDIR_INPUT)
        return hand(static_cast<IMemInputPin*>(this), object);
    return m_filter.pinInterface(*this, iid, object);
}

ULONG PinBase::AddRef() {
    // The pin is no separate heap object, so a reference to it has to keep the whole filter alive.
    return m_filter.AddRef();
}

ULONG PinBase::Release() {
    return m_filter.Release();
}

HRESULT PinBase::Connect(IPin* receivePin, const MediaType* type) {
    if (!receivePin)
        return E_POINTER;
    if (m_direction != PINDIR_OUTPUT)
        return VFW_E_CANNOT_CONNECT;
    if (isConnected())
        return VFW_E_ALREADY_CONNECTED;
    if (m_filter.state() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    PinDirection other = PINDIR_OUTPUT;
    if (failed(receivePin->QueryDirection(&other)) || other != PINDIR_INPUT)
        return VFW_E_CANNOT_CONNECT;
    if (type)
        return tryConnect(receivePin, *type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    // Our own preferred types first, then the receiver's.
    MediaType candidate;
    // Both loops compare with S_OK because VFW_S_NO_MORE_ITEMS is itself a success code and would
    // not end a loop that tested for failure.
    for (std::uint32_t i = 0; GetMediaType(i, &candidate) == S_OK; ++i)
        if (tryConnect(receivePin, candidate))
            return S_OK;
    for (std::uint32_t i = 0; receivePin->GetMediaType(i, &candidate) == S_OK; ++i)
        if (tryConnect(receivePin, candidate))
            return S_OK;
    return VFW_E_CANNOT_CONNECT;
}

// Tries one type and leaves this pin's own connection unset unless all steps succeed, so Connect
// can go on with the next candidate.
bool PinBase::tryConnect(IPin* receivePin, const MediaType& type) {
    if (!m_filter.checkType(*this, type))
        return false;
    if (failed(receivePin->ReceiveConnection(this, &type)))
        return false;
    IMemInputPin* input = nullptr;
    if (failed(receivePin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input))) || !input) {
        // The receiver has already recorded the connection, so it must be undone there.
        receivePin->Disconnect();
        return false;
    }
    // The query above gave a reference for input; the pin pointer needs its own. The receiver
    // holds this pin likewise, so the two filters keep each other alive until both ends
    // disconnect.
    receivePin->AddRef();
    m_peer = receivePin;
    m_peerInput = input;
    m_type = type;
    m_filter.pinConnected(*this);
    return true;
}

HRESULT PinBase::ReceiveConnection(IPin* connector, const MediaType* type) {
    if (!connector || !type)
        return E_POINTER;
    if (m_direction != PINDIR_INPUT)
        return VFW_E_CANNOT_CONNECT;
    if (isConnected())
        return VFW_E_ALREADY_CONNECTED;
    if (m_filter.state() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (!m_filter.checkType(*this, *type))
        return VFW_E_TYPE_NOT_ACCEPTED;
    // m_peerInput stays null on this side, which is why deliver on an input pin reports no
    // connection.
    connector->AddRef();
    m_peer = connector;
    m_type = *type;
    m_filter.pinConnected(*this);
    return S_OK;
}

HRESULT PinBase::Disconnect() {
    if (m_filter.state() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    if (!isConnected())
        return S_FALSE;
    // Clears just this end; the peer needs its own Disconnect. The filter is told afterwards, so
    // it finds the pin already unconnected.
    forget();
    m_filter.pinDisconnected(*this);
    return S_OK;
}

void PinBase::forget() {
    releaseAndClear(m_peerInput);
    releaseAndClear(m_peer);
    m_type = MediaType{};
}

HRESULT PinBase::ConnectedTo(IPin** pin) {
    if (!pin)
        return E_POINTER;
    *pin = m_peer;
    if (!m_peer)
        return VFW_E_NOT_CONNECTED;
    m_peer->AddRef();
    return S_OK;
}

HRESULT PinBase::ConnectionMediaType(MediaType* type) {
    if (!type)
        return E_POINTER;
    if (!isConnected()) {
        *type = MediaType{};
        return VFW_E_NOT_CONNECTED;
    }
    *type = m_type;
    return S_OK;
}

HRESULT PinBase::QueryPinInfo(PinInfo* info) {
    if (!info)
        return E_POINTER;
    // The caller must release the reference taken for pFilter.
    info->pFilter = &m_filter;
    m_filter.AddRef();
    info->dir = m_direction;
    copyName(m_name, info->achName);
    return S_OK;
}

HRESULT PinBase::QueryDirection(PinDirection* direction) {
    if (!direction)
        return E_POINTER;
    *direction = m_direction;
    return S_OK;
}

HRESULT PinBase::QueryAccept(const MediaType* type) {
    if (!type)
        return E_POINTER;
    return m_filter.checkType(*this, *type) ? S_OK : S_FALSE;
}

HRESULT PinBase::GetMediaType(std::uint32_t index, MediaType* type) {
    if (!type)
        return E_POINTER;
    return m_filter.pinType(*this, index, type);
}

HRESULT PinBase::Receive(const std::uint8_t* data, std::uint32_t bytes) {
    if (m_direction != PINDIR_INPUT)
        return E_NOTIMPL;
    // S_FALSE is not a failure, so a sender testing with failed carries on. Paused filters still
    // receive.
    if (m_filter.state() == State_Stopped)
        return S_FALSE; // samples after a stop are dropped
    return m_filter.receive(*this, data, bytes);
}

HRESULT PinBase::deliver(const std::uint8_t* data, std::uint32_t bytes) {
    if (!m_peerInput)
        return VFW_E_NOT_CONNECTED;
    // Runs the receiver on the calling thread. The capture filter reuses its buffer after this
    // returns, so a receiver must copy what it keeps.
    return m_peerInput->Receive(data, bytes);
}

// --- FilterBase ---

HRESULT FilterBase::QueryInterface(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IBaseFilter)
        return hand(static_cast<IBaseFilter*>(this), object);
    return E_NOINTERFACE;
}

HRESULT FilterBase::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
}

HRESULT FilterBase::Stop() {
    if (state() == State_Stopped)
        return S_OK;
    // The state turns to stopped after streaming has ended, because pins may connect or disconnect
    // as soon as it reads stopped.
    onStop();
    m_state.store(State_Stopped, std::memory_order_release);
    return S_OK;
}

HRESULT FilterBase::Pause() {
    // Pausing a running filter ends its streaming, and a later Run calls onRun again; from stopped
    // just the state changes.
    if (state() == State_Running)
        onStop();
    m_state.store(State_Paused, std::memory_order_release);
    return S_OK;
}

HRESULT FilterBase::Run(std::int64_t) {
    if (state() == State_Running)
        return S_OK;
    // Running before streaming starts, so that the first samples find the filter running.
    FilterState before = state();
    m_state.store(State_Running, std::memory_order_release);
    HRESULT result = onRun();
    // A failed start returns to paused or stopped, whichever it was.
    if (failed(result))
        m_state.store(before, std::memory_order_release);
    return result;
}

// The timeout is ignored: Stop, Pause and Run set the state before they return, so there is
// nothing to wait for.
HRESULT FilterBase::GetState(std::uint32_t, FilterState* state) {
    if (!state)
        return E_POINTER;
    *state = this->state();
    return S_OK;
}

HRESULT FilterBase::EnumPins(IEnumPins** pins) {
    if (!pins)
        return E_POINTER;
    *pins = new PinEnumerator(*this);
    return S_OK;
}

HRESULT FilterBase::FindPin(const char16_t* id, IPin** pin) {
    if (!id || !pin)
        return E_POINTER;
    *pin = nullptr;
    for (PinBase* p : m_pins) {
        // The id is compared with the pin's exact name, such as "Capture" in the device filter.
        if (p->name() == id) {
            p->AddRef();
            *pin = p;
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterBase::QueryFilterInfo(FilterInfo* info) {
    if (!info)
        return E_POINTER;
    copyName(m_name, info->achName);
    info->pGraph = m_graph;
    // The caller releases pGraph when it is not null.
    if (m_graph)
        m_graph->AddRef();
    return S_OK;
}

// A null graph means leaving: graph, name and sink are all cleared. Neither pointer is held, so
// the graph must call this with null before it is destroyed if the filter lives on.
HRESULT FilterBase::JoinFilterGraph(IFilterGraph* graph, const char16_t* name) {
    m_graph = graph;
    m_name = graph && name ? std::u16string(name) : std::u16string();
    m_eventSink = nullptr;
    IMediaEventSink* sink = nullptr;
    if (graph && succeeded(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink))) &&
        sink) {
        m_eventSink = sink;
        sink->Release(); // kept without a reference, as the graph itself is
    }
    return S_OK;
}

void FilterBase::notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2) {
    // Without a sink the event is dropped.
    if (m_eventSink)
        m_eventSink->Notify(code, param1, param2);
}

} // namespace platform::media
