/*
 * Keeps a list of filters, one reference each, and connects, runs and stops them by walking their
 * pins; connections are not stored here but asked from the pins each time. Connect tries the two
 * pins directly, then with a converter put between them, which Disconnect takes out again once it
 * hangs loose. Run and Stop work out their order from the connections. Notify, meant for streaming
 * threads, only queues an event and may raise a flag; settleAbort turns that flag into a real stop
 * at the start of later calls such as Run, Stop or Connect.
 */
#include "platform/media/filtergraph.h"

#include "platform/files/files.h"
#include "platform/media/comobject.h"
#include "platform/media/filterbase.h"
#include "platform/media/graphlog.h"
#include "platform/media/widthconverter.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace platform::media {

namespace {

struct Entry {
    IBaseFilter* filter; // one reference held
    std::u16string name;
    bool addedByGraph; // an intermediate filter of an intelligent connect
};

struct Event {
    std::int32_t code;
    std::intptr_t param1, param2;
};

// The filter a pin belongs to, without keeping the reference QueryPinInfo gives.
IBaseFilter* ownerOf(IPin* pin) {
    PinInfo info{};
    if (failed(pin->QueryPinInfo(&info)) || !info.pFilter)
        return nullptr;
    info.pFilter->Release(); // the graph holds it
    return info.pFilter;
}

// Every pin of a filter, each with one reference.
std::vector<IPin*> pinsOf(IBaseFilter* filter) {
    std::vector<IPin*> pins;
    IEnumPins* e = nullptr;
    if (failed(filter->EnumPins(&e)) || !e)
        return pins;
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK)
        pins.push_back(pin);
    e->Release();
    return pins;
}

void releaseAll(std::vector<IPin*>& pins) {
    for (IPin* p : pins)
        p->Release();
    pins.clear();
}

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEventSink,
                          public IMediaEvent,
                          public RefCounted {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // IUnknown goes through the IGraphBuilder base, so a request for it gives the same pointer
        // whichever interface it is made on, as COM identity demands. Each cast picks the base
        // whose function table the caller expects.
        if (iid == IID_IUnknown || iid == IID_IFilterGraph || iid == IID_IGraphBuilder)
            return hand(static_cast<IGraphBuilder*>(this), object);
        if (iid == IID_IMediaControl)
            return hand(static_cast<IMediaControl*>(this), object);
        if (iid == IID_IMediaEventSink)
            return hand(static_cast<IMediaEventSink*>(this), object);
        if (iid == IID_IMediaEvent)
            return hand(static_cast<IMediaEvent*>(this), object);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    // --- IFilterGraph ---

    HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override { return add(filter, name, false); }

    // Also the way back out for connectThroughConverter and dropIdleConverters. It erases from
    // m_filters, so iterators and references into the list do not survive the call.
    HRESULT RemoveFilter(IBaseFilter* filter) override {
        settleAbort();
        if (find(filter) == m_filters.end())
            return VFW_E_NOT_FOUND;
        // Stop returns once the filter's own streaming thread has ended, so that thread cannot
        // send through pins that are being taken apart.
        filter->Stop();
        disconnectAll(filter);
        auto it = find(filter);
        // Copied out because the erase destroys the list's entry, while its name and reference are
        // still needed below.
        Entry entry = *it;
        m_filters.erase(it);
        m_log.line("RemoveFilter " + narrow(entry.name.c_str()));
        // A filter keeps no reference on its graph, so its pointer back has to be cleared while
        // the filter is surely alive; the Release after it may be the last.
        entry.filter->JoinFilterGraph(nullptr, nullptr);
        entry.filter->Release();
        return S_OK;
    }

    HRESULT FindFilterByName(const char16_t* name, IBaseFilter** filter) override {
        if (!name || !filter)
            return E_POINTER;
        *filter = nullptr;
        for (const Entry& e : m_filters) {
            if (e.name == name) {
                e.filter->AddRef();
                *filter = e.filter;
                return S_OK;
            }
        }
        return VFW_E_NOT_FOUND;
    }

    HRESULT ConnectDirect(IPin* output, IPin* input, const MediaType* type) override {
        settleAbort();
        HRESULT result = connectDirect(output, input, type);
        m_log.line("ConnectDirect " + describe(output) + " -> " + describe(input) + ": " +
                   resultText(result));
        return result;
    }

    HRESULT Disconnect(IPin* pin) override {
        settleAbort();
        if (!pin)
            return E_POINTER;
        // A null pin is refused above; a pin whose owner cannot be found out gives null here and
        // ends as not in the graph.
        IBaseFilter* owner = ownerOf(pin);
        if (find(owner) == m_filters.end())
            return VFW_E_NOT_IN_GRAPH;
        std::string what = describe(pin);
        HRESULT result = pin->Disconnect();
        if (failed(result))
            return result;
        m_log.line("Disconnect " + what + (result == S_OK ? "" : ": not connected"));
        // The pin just freed may have been a converter's last connected one. S_FALSE gets here
        // too, so loose converters are cleared even when this pin had no connection.
        dropIdleConverters();
        return result;
    }

    // --- IGraphBuilder ---

    HRESULT Connect(IPin* output, IPin* input) override {
        settleAbort();
        if (!output || !input)
            return E_POINTER;
        std::string what = describe(output) + " -> " + describe(input);
        HRESULT direct = connectDirect(output, input, nullptr);
        if (succeeded(direct)) {
            m_log.line("Connect " + what + ": direct, " + typeText(output));
            return S_OK;
        }
        // A converter can only help when the pins disagree on the type. Other failures, such as
        // VFW_E_ALREADY_CONNECTED or VFW_E_NOT_IN_GRAPH, go back to the caller unchanged.
        if (direct != VFW_E_CANNOT_CONNECT && direct != VFW_E_TYPE_NOT_ACCEPTED) {
            m_log.line("Connect " + what + ": " + resultText(direct));
            return direct;
        }
        HRESULT result = connectThroughConverter(output, input);
        m_log.line("Connect " + what + ": " +
                   (succeeded(result) ? "through a PCM width converter" : resultText(result)));
        return result;
    }

    HRESULT SetLogFile(Handle file) override {
        m_log.setFile(file);
        return S_OK;
    }

    // --- IMediaControl ---

    HRESULT Run() override {
        settleAbort();
        // Receivers start before the filters that feed them, so the first samples find a running
        // filter.
        std::vector<IBaseFilter*> order = downstreamFirst();
        for (std::size_t i = 0; i < order.size(); ++i) {
            HRESULT result = order[i]->Run(0);
            if (failed(result)) {
                m_log.line("Run: " + nameOf(order[i]) + " failed, " + resultText(result));
                // Entries 0 to i-1 had started. If the third of four fails, the first two are
                // stopped and the fourth was never run.
                for (std::size_t j = 0; j < i; ++j)
                    order[j]->Stop();
                return result;
            }
        }
        m_aborted.store(false, std::memory_order_relaxed);
        m_running = true;
        m_log.line("Run");
        return S_OK;
    }

    HRESULT Pause() override { return E_NOTIMPL; }

    HRESULT Stop() override {
        settleAbort();
        stopAll();
        m_log.line("Stop");
        return S_OK;
    }

    HRESULT GetState(std::int32_t, FilterState* state) override {
        if (!state)
            return E_POINTER;
        *state = m_running && !m_aborted.load(std::memory_order_acquire) ? State_Running : State_Stopped;
        return S_OK;
    }

    // --- IMediaEventSink: streaming threads ---

    HRESULT Notify(std::int32_t code, std::intptr_t param1, std::intptr_t param2) override {
        {
            std::lock_guard lock(m_eventMutex);
            // The next free slot lies m_eventCount after the oldest, wrapping at 16: with first 14
            // and count 3 the event goes to 17 % 16 = 1. When all 16 are taken the new event is
            // dropped and the older ones stay.
            if (m_eventCount < m_events.size())
                m_events[(m_eventFirst + m_eventCount++) % m_events.size()] = {code, param1, param2};
        }
        // Outside the queue's condition, so an abort counts even when its event found no room. The
        // filters are not stopped here, because Stop waits for the streaming thread, which may be
        // the one calling.
        if (code == EC_ERRORABORT || code == EC_DEVICE_LOST)
            m_aborted.store(true, std::memory_order_release);
        return S_OK;
    }

    // --- IMediaEvent ---

    HRESULT GetEvent(std::int32_t* code, std::intptr_t* param1, std::intptr_t* param2,
                     std::uint32_t) override {
        if (!code || !param1 || !param2)
            return E_POINTER;
        // The timeout is not used: an empty queue answers E_FAIL at once, so a caller that wants
        // to wait has to poll.
        std::lock_guard lock(m_eventMutex);
        if (m_eventCount == 0)
            return E_FAIL;
        const Event& e = m_events[m_eventFirst];
        *code = e.code;
        *param1 = e.param1;
        *param2 = e.param2;
        m_eventFirst = (m_eventFirst + 1) % m_events.size();
        --m_eventCount;
        return S_OK;
    }

private:
    // Connections hold references both ways; undone here, no filter keeps another alive.
    ~FilterGraph() override {
        stopAll();
        // All connections are undone before the first filter is released, since disconnecting one
        // filter also calls pins of its neighbours.
        for (Entry& e : m_filters)
            disconnectAll(e.filter);
        for (Entry& e : m_filters) {
            e.filter->JoinFilterGraph(nullptr, nullptr);
            e.filter->Release();
        }
    }

    std::vector<Entry>::iterator find(IBaseFilter* filter) {
        return std::find_if(m_filters.begin(), m_filters.end(),
                            [&](const Entry& e) { return e.filter == filter; });
    }

    bool nameTaken(const std::u16string& name) const {
        return std::any_of(m_filters.begin(), m_filters.end(),
                           [&](const Entry& e) { return e.name == name; });
    }

    // Shared by AddFilter and the converter path. Names the graph picks are made unique, while a
    // caller's own name must be free already. The same filter twice is refused with the duplicate
    // name result too.
    HRESULT add(IBaseFilter* filter, const char16_t* name, bool byGraph) {
        if (!filter)
            return E_POINTER;
        if (find(filter) != m_filters.end())
            return VFW_E_DUPLICATE_NAME;
        std::u16string chosen = name ? name : u"";
        if (chosen.empty() || byGraph)
            chosen = freeName(chosen.empty() ? u"Filter" : chosen);
        else if (nameTaken(chosen)) {
            m_log.line("AddFilter " + narrow(chosen.c_str()) + ": the name is taken");
            return VFW_E_DUPLICATE_NAME;
        }
        // Joining comes before the reference and the list entry, so a filter that refuses leaves
        // nothing to undo.
        HRESULT joined = filter->JoinFilterGraph(this, chosen.c_str());
        if (failed(joined))
            return joined;
        filter->AddRef();
        m_filters.push_back({filter, chosen, byGraph});
        m_log.line("AddFilter " + narrow(chosen.c_str()));
        return S_OK;
    }

    // Numbers start at 2: with "Filter" and "Filter 2" taken, the result is "Filter 3". The loop
    // ends because the list is finite.
    std::u16string freeName(const std::u16string& base) const {
        if (!nameTaken(base))
            return base;
        for (int n = 2;; ++n) {
            std::u16string candidate = base + u" " + widen(std::to_string(n).c_str());
            if (!nameTaken(candidate))
                return candidate;
        }
    }

    HRESULT connectDirect(IPin* output, IPin* input, const MediaType* type) {
        if (!output || !input)
            return E_POINTER;
        // Both owners must be in the list, as running, stopping and removal reach only filters
        // held there.
        if (find(ownerOf(output)) == m_filters.end() || find(ownerOf(input)) == m_filters.end())
            return VFW_E_NOT_IN_GRAPH;
        return output->Connect(input, type);
    }

    HRESULT connectThroughConverter(IPin* output, IPin* input) {
        IBaseFilter* converter = nullptr;
        if (failed(createWidthConverter(IID_IBaseFilter, reinterpret_cast<void**>(&converter))))
            return VFW_E_CANNOT_CONNECT;
        HRESULT result = add(converter, u"PCM Width Converter", true);
        // If add failed this is the last reference, and the pointer must not be used again; the
        // return below sees to that.
        converter->Release(); // the graph holds it now, or nobody does
        if (failed(result))
            return VFW_E_CANNOT_CONNECT;
        IPin* in = nullptr;
        IPin* out = nullptr;
        converter->FindPin(u"In", &in);
        converter->FindPin(u"Out", &out);
        // The order matters: the input side is connected first, and the output is tried only if
        // that worked. A failure halfway is undone by RemoveFilter, which disconnects whatever was
        // joined.
        bool ok =
            in && out && succeeded(output->Connect(in, nullptr)) && succeeded(out->Connect(input, nullptr));
        if (in)
            in->Release();
        if (out)
            out->Release();
        if (ok)
            return S_OK;
        RemoveFilter(converter);
        return VFW_E_CANNOT_CONNECT;
    }

    // Both ends of every connection of the filter.
    void disconnectAll(IBaseFilter* filter) {
        std::vector<IPin*> pins = pinsOf(filter);
        for (IPin* pin : pins) {
            IPin* peer = nullptr;
            // The peer is asked for before this pin lets go, because Disconnect clears one end
            // only and the link to the other would be lost.
            if (pin->ConnectedTo(&peer) == S_OK && peer) {
                peer->Disconnect();
                peer->Release();
            }
            pin->Disconnect();
        }
        releaseAll(pins);
    }

    bool hasConnection(IBaseFilter* filter) {
        std::vector<IPin*> pins = pinsOf(filter);
        bool any = false;
        for (IPin* pin : pins) {
            IPin* peer = nullptr;
            if (pin->ConnectedTo(&peer) == S_OK && peer) {
                peer->Release();
                any = true;
            }
        }
        releaseAll(pins);
        return any;
    }

    void dropIdleConverters() {
        for (bool again = true; again;) {
            again = false;
            for (const Entry& e : m_filters) {
                if (e.addedByGraph && !hasConnection(e.filter)) {
                    RemoveFilter(e.filter);
                    again = true;
                    // RemoveFilter has changed the list this loop walks, so the search starts over
                    // from the beginning until a full pass finds nothing.
                    break;
                }
            }
        }
    }

    // Filters whose connected outputs lead only to filters already listed come next.
    std::vector<IBaseFilter*> downstreamFirst() {
        std::vector<IBaseFilter*> order;
        std::vector<IBaseFilter*> left;
        for (const Entry& e : m_filters)
            left.push_back(e.filter);
        while (!left.empty()) {
            auto ready =
                std::find_if(left.begin(), left.end(), [&](IBaseFilter* f) { return feedsOnly(f, order); });
            if (ready == left.end())
                ready = left.begin(); // a cycle cannot be built; take any to end the loop
            order.push_back(*ready);
            left.erase(ready);
        }
        return order;
    }

    // True at once for a filter without connected outputs; input pins are ignored. The peer's
    // owner serves only for comparison with the placed ones.
    bool feedsOnly(IBaseFilter* filter, const std::vector<IBaseFilter*>& placed) {
        std::vector<IPin*> pins = pinsOf(filter);
        bool ok = true;
        for (IPin* pin : pins) {
            PinDirection d = PINDIR_INPUT;
            IPin* peer = nullptr;
            if (succeeded(pin->QueryDirection(&d)) && d == PINDIR_OUTPUT && pin->ConnectedTo(&peer) == S_OK &&
                peer) {
                IBaseFilter* next = ownerOf(peer);
                peer->Release();
                if (std::find(placed.begin(), placed.end(), next) == placed.end())
                    ok = false;
            }
        }
        releaseAll(pins);
        return ok;
    }

    void stopAll() {
        std::vector<IBaseFilter*> order = downstreamFirst();
        // The reverse of the order Run uses, so a filter stops sending before its receiver stops.
        for (auto it = order.rbegin(); it != order.rend(); ++it) // sources first
            (*it)->Stop();
        m_running = false;
    }

    // A run a filter ended is stopped here, on the graph's thread.
    void settleAbort() {
        if (m_running && m_aborted.load(std::memory_order_acquire)) {
            stopAll();
            m_log.line("Stopped: the stream ended");
        }
    }

    std::string nameOf(IBaseFilter* filter) {
        auto it = find(filter);
        return it == m_filters.end() ? "(not in the graph)" : narrow(it->name.c_str());
    }

    // For log lines, as "filter name.pin name". Takes null pins, so ConnectDirect can log a call
    // it refused.
    std::string describe(IPin* pin) {
        if (!pin)
            return "(none)";
        PinInfo info{};
        if (failed(pin->QueryPinInfo(&info)))
            return "(pin)";
        std::string text = (info.pFilter ? nameOf(info.pFilter) : "?") + "." + narrow(info.achName);
        if (info.pFilter)
            info.pFilter->Release();
        return text;
    }

    // In the order of adding, without null or repeated filters.
    std::vector<Entry> m_filters;
    GraphLog m_log;
    // Set by a successful Run and cleared by stopAll, not by an abort, so it can still be true
    // while GetState says stopped.
    bool m_running = false;
    std::atomic<bool> m_aborted{false};
    // Guards the ring below: the events, the index of the oldest and the count.
    std::mutex m_eventMutex;
    std::array<Event, 16> m_events{};
    std::size_t m_eventFirst = 0;
    std::size_t m_eventCount = 0;
};

} // namespace

HRESULT createFilterGraph(const IID& iid, void** object) {
    auto* graph = new FilterGraph;
    // The interface takes its own reference, so the Release below leaves the caller's alone, or
    // destroys the graph if the interface is not offered.
    HRESULT result = graph->QueryInterface(iid, object);
    graph->Release();
    return result;
}

} // namespace platform::media
