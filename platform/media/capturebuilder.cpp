/*
 * Searches a filter's pins for the one that fits a direction, category and major type. FindPin
 * does the search: it finds the filter behind the source, walks its pins and puts each through
 * matches. FindInterface is built on FindPin, asking for match 0, 1, 2 and so on until none is
 * left. The graph given to SetFiltergraph is only held and handed back; the searches do not use
 * it.
 */
#include "platform/media/capturebuilder.h"

#include "platform/media/comobject.h"
#include "platform/media/interfaces.h"

namespace platform::media {

namespace {

// Accepts a filter or one of its pins. The filter comes back with a reference that the caller must
// release; for a pin it is the one QueryPinInfo put into pFilter.
IBaseFilter* filterOf(IUnknown* source) {
    IBaseFilter* filter = nullptr;
    if (succeeded(source->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter))) && filter)
        return filter;
    IPin* pin = nullptr;
    if (failed(source->QueryInterface(IID_IPin, reinterpret_cast<void**>(&pin))) || !pin)
        return nullptr;
    PinInfo info{};
    HRESULT result = pin->QueryPinInfo(&info);
    pin->Release();
    return succeeded(result) ? info.pFilter : nullptr;
}

// A null category accepts every pin, while a pin without IPinCategory fits no given category.
bool inCategory(IPin* pin, const Guid* category) {
    if (!category)
        return true;
    IPinCategory* c = nullptr;
    if (failed(pin->QueryInterface(IID_IPinCategory, reinterpret_cast<void**>(&c))) || !c)
        return false;
    Guid found{};
    bool match = succeeded(c->GetCategory(&found)) && found == *category;
    c->Release();
    return match;
}

// A connected pin is judged by the type of its connection alone; otherwise one fitting type among
// those it offers is enough.
bool ofType(IPin* pin, const Guid* type) {
    if (!type)
        return true;
    MediaType t;
    if (pin->ConnectionMediaType(&t) == S_OK)
        return t.majortype == *type;
    for (std::uint32_t i = 0; pin->GetMediaType(i, &t) == S_OK; ++i)
        if (t.majortype == *type)
            return true;
    return false;
}

bool matches(IPin* pin, PinDirection direction, const Guid* category, const Guid* type, bool unconnected) {
    PinDirection d = PINDIR_INPUT;
    if (failed(pin->QueryDirection(&d)) || d != direction)
        return false;
    if (unconnected) {
        IPin* peer = nullptr;
        // ConnectedTo hands out a reference to the peer, which is needed only to learn that there
        // is one.
        if (pin->ConnectedTo(&peer) == S_OK && peer) {
            peer->Release();
            return false;
        }
    }
    return inCategory(pin, category) && ofType(pin, type);
}

class CaptureGraphBuilder final : public ICaptureGraphBuilder2, public RefCounted {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_ICaptureGraphBuilder2)
            return hand(static_cast<ICaptureGraphBuilder2*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT SetFiltergraph(IGraphBuilder* graph) override {
        if (!graph)
            return E_POINTER;
        // Taken before the old graph is released, so that setting the same graph again cannot drop
        // its last reference.
        graph->AddRef();
        releaseAndClear(m_graph);
        m_graph = graph;
        return S_OK;
    }

    HRESULT GetFiltergraph(IGraphBuilder** graph) override {
        if (!graph)
            return E_POINTER;
        *graph = m_graph;
        if (!m_graph)
            return E_FAIL;
        m_graph->AddRef();
        return S_OK;
    }

    HRESULT FindInterface(const Guid* category, const Guid* type, IBaseFilter* filter, const IID& iid,
                          void** object) override {
        if (!filter || !object)
            return E_POINTER;
        *object = nullptr;
        // The filter itself is asked only when no category is given; a category restricts the
        // search to pins.
        if (!category && succeeded(filter->QueryInterface(iid, object)))
            return S_OK;
        for (PinDirection direction : {PINDIR_OUTPUT, PINDIR_INPUT}) {
            IPin* pin = nullptr;
            // Each round searches from the first pin again with the next index, so output matches
            // are tried in pin order before input ones.
            for (std::int32_t i = 0; FindPin(filter, direction, category, type, false, i, &pin) == S_OK;
                 ++i) {
                HRESULT result = pin->QueryInterface(iid, object);
                pin->Release();
                if (succeeded(result))
                    return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

    HRESULT FindPin(IUnknown* source, PinDirection direction, const Guid* category, const Guid* type,
                    bool unconnected, std::int32_t index, IPin** pin) override {
        if (!source || !pin)
            return E_POINTER;
        *pin = nullptr;
        IBaseFilter* filter = filterOf(source);
        if (!filter)
            return E_NOINTERFACE;
        IEnumPins* pins = nullptr;
        HRESULT result = filter->EnumPins(&pins);
        filter->Release();
        if (failed(result) || !pins)
            return E_FAIL;
        IPin* candidate = nullptr;
        while (pins->Next(1, &candidate, nullptr) == S_OK) {
            // The index counts down on matching pins only: with index 1 the first match lowers it
            // to 0 and the second is returned. The reference from Next passes to the caller, so
            // the returned pin is not released here.
            if (matches(candidate, direction, category, type, unconnected) && index-- == 0) {
                *pin = candidate;
                pins->Release();
                return S_OK;
            }
            candidate->Release();
        }
        pins->Release();
        return E_FAIL;
    }

private:
    ~CaptureGraphBuilder() override { releaseAndClear(m_graph); }

    IGraphBuilder* m_graph = nullptr;
};

} // namespace

HRESULT createCaptureGraphBuilder(const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    auto* builder = new CaptureGraphBuilder;
    HRESULT result = builder->QueryInterface(iid, object);
    // Drops the creator's reference: after a successful query the caller's remains, after a failed
    // one the builder deletes itself.
    builder->Release();
    return result;
}

} // namespace platform::media
