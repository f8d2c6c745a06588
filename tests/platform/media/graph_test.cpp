/*
 * Drives the filter graph through its COM interfaces, with a test source and a test sink at its
 * two ends. The tests connect pins directly or through an inserted PCM width converter, push one
 * frame through the running graph and compare the bytes that arrive. Others cover COM
 * initialisation, the errors for requests that cannot be met, and the log file. The fixture holds
 * the graph and a reference to each test filter until TearDown, so filters may leave the graph
 * earlier.
 */
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/files/files.h"
#include "platform/media/interfaces.h"
#include "tests/platform/media/testfilters.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace media_test;

namespace {

// Returns null when creation fails, since object starts as null, so a caller that goes on to use
// the result has to check it. T must be the interface that iid names, because the cast is
// unchecked.
template <typename T> T* create(const CLSID& clsid, const IID& iid) {
    void* object = nullptr;
    EXPECT_EQ(coCreateInstance(clsid, nullptr, iid, &object), S_OK);
    return static_cast<T*>(object);
}

class Graph : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(coInitialize(), S_OK);
        m_graph = create<IGraphBuilder>(CLSID_FilterGraph, IID_IGraphBuilder);
        ASSERT_NE(m_graph, nullptr);
    }
    // Releases the filters and the graph before coUninitialize, so that no object outlives the COM
    // setup it was made under.
    void TearDown() override {
        for (IBaseFilter* f : m_own)
            f->Release();
        if (m_graph)
            m_graph->Release();
        coUninitialize();
    }

    // Takes ownership of the filter's first reference by putting it in m_own, before the graph is
    // asked, so TearDown releases it even when AddFilter refuses. Returning the concrete type
    // leaves push() and received() within the test's reach.
    template <typename F> F* add(F* filter, const char16_t* name) {
        m_own.push_back(filter);
        EXPECT_EQ(m_graph->AddFilter(filter, name), S_OK);
        return filter;
    }

    bool hasFilter(const char16_t* name) {
        IBaseFilter* f = nullptr;
        if (m_graph->FindFilterByName(name, &f) != S_OK)
            return false;
        // A successful lookup hands out a reference, which would keep the filter alive if it were
        // not given back.
        f->Release();
        return true;
    }

    IGraphBuilder* m_graph = nullptr;
    std::vector<IBaseFilter*> m_own;
};

TEST(Apartment, ThePlatformsClassesNeedAnInitialisedThread) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(coCreateInstance(CLSID_FilterGraph, nullptr, IID_IGraphBuilder, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(coInitialize(), S_OK);
    // A repeated call on the same thread returns S_FALSE but still counts, so two coUninitialize
    // calls are needed. After the first one the classes can still be created; after the second
    // they cannot.
    EXPECT_EQ(coInitialize(), S_FALSE);
    coUninitialize();
    for (const CLSID& clsid : {CLSID_FilterGraph, CLSID_CaptureGraphBuilder2, CLSID_SystemDeviceEnum}) {
        ASSERT_EQ(coCreateInstance(clsid, nullptr, IID_IUnknown, &object), S_OK);
        static_cast<IUnknown*>(object)->Release();
    }
    coUninitialize();
    EXPECT_EQ(coCreateInstance(CLSID_SystemDeviceEnum, nullptr, IID_ICreateDevEnum, &object),
              CO_E_NOTINITIALIZED);
}

struct ConnectCase {
    std::uint16_t sourceBits, sinkBits, sinkChannels;
    HRESULT result;
    bool converter;
    std::vector<std::uint8_t> pushed, expected; // one stereo frame each
};

TEST_F(Graph, ConnectsDirectlyOrThroughAWidthConverter) {
    // Samples are little-endian. Widening 0x1234 puts a zero byte below it, giving 0x123400.
    // Narrowing 0x123480 rounds up to 0x1235 and 0x12347F rounds down to 0x1234, while 0x7FFFC0
    // would round past the top and is held at 0x7FFF. A difference in channel count is not
    // converted, so the mono sink cannot be connected.
    const ConnectCase cases[] = {
        {16, 16, 2, S_OK, false, {0x34, 0x12, 0xCC, 0xFF}, {0x34, 0x12, 0xCC, 0xFF}},
        {16, 24, 2, S_OK, true, {0x34, 0x12, 0xCC, 0xFF}, {0x00, 0x34, 0x12, 0x00, 0xCC, 0xFF}},
        // 24 to 16 bits rounds to the nearest and stays within range.
        {24, 16, 2, S_OK, true, {0x80, 0x34, 0x12, 0xC0, 0xFF, 0x7F}, {0x35, 0x12, 0xFF, 0x7F}},
        {24, 16, 2, S_OK, true, {0x7F, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x34, 0x12, 0x00, 0x80}},
        {16, 16, 1, VFW_E_CANNOT_CONNECT, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sourceBits << " -> " << c.sinkBits << " bits, " << c.sinkChannels << " ch");
        auto* source = add(new TestSource(pcmWaveFormat(2, c.sourceBits, 48000)), u"Source");
        auto* sink = add(new TestSink(pcmWaveFormat(c.sinkChannels, c.sinkBits, 48000)), u"Sink");
        ASSERT_EQ(m_graph->Connect(source->out(), sink->in()), c.result);
        EXPECT_EQ(hasFilter(u"PCM Width Converter"), c.converter);
        if (succeeded(c.result)) {
            IMediaControl* control = nullptr;
            ASSERT_EQ(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
            ASSERT_EQ(control->Run(), S_OK);
            EXPECT_EQ(source->push(c.pushed), S_OK);
            EXPECT_EQ(sink->received(), c.expected);
            EXPECT_EQ(control->Stop(), S_OK);
            control->Release();
        }
        // Taken apart end by end, as a program tears its graph down: nothing of the graph's stays.
        IPin* peer = nullptr;
        // ConnectedTo gives a counted reference to the pin at the other end. With a converter in
        // between, that is the converter's pin and not the sink's, so source and sink are each
        // taken apart with their own peer.
        if (source->out()->ConnectedTo(&peer) == S_OK) {
            EXPECT_EQ(m_graph->Disconnect(peer), S_OK);
            peer->Release();
        }
        // The result is not checked, because in the refused mono case this pin was never
        // connected.
        m_graph->Disconnect(source->out());
        if (sink->in()->ConnectedTo(&peer) == S_OK) {
            EXPECT_EQ(m_graph->Disconnect(peer), S_OK);
            peer->Release();
        }
        m_graph->Disconnect(sink->in());
        EXPECT_FALSE(hasFilter(u"PCM Width Converter"));
        // Both filters must leave the graph, since the next case adds new ones under the same
        // names and duplicates are refused.
        EXPECT_EQ(m_graph->RemoveFilter(source), S_OK);
        EXPECT_EQ(m_graph->RemoveFilter(sink), S_OK);
    }
}

TEST_F(Graph, RefusesWhatItCannotDo) {
    auto* source = add(new TestSource(pcmWaveFormat(2, 16, 48000)), u"Source");
    auto* other = new TestSource(pcmWaveFormat(2, 16, 48000));
    // Put in m_own by hand, because add() expects AddFilter to succeed and here it must not.
    m_own.push_back(other);
    EXPECT_EQ(m_graph->AddFilter(other, u"Source"), VFW_E_DUPLICATE_NAME);
    auto* outside = new TestSink(pcmWaveFormat(2, 16, 48000)); // never added
    m_own.push_back(outside);
    EXPECT_EQ(m_graph->Connect(source->out(), outside->in()), VFW_E_NOT_IN_GRAPH);
    EXPECT_EQ(m_graph->ConnectDirect(source->out(), outside->in(), nullptr), VFW_E_NOT_IN_GRAPH);
    EXPECT_EQ(m_graph->RemoveFilter(outside), VFW_E_NOT_FOUND);
    auto* sink = add(new TestSink(pcmWaveFormat(2, 16, 48000)), u"Sink");
    EXPECT_EQ(m_graph->Connect(sink->in(), source->out()), VFW_E_CANNOT_CONNECT); // input first
    ASSERT_EQ(m_graph->Connect(source->out(), sink->in()), S_OK);
    EXPECT_EQ(m_graph->Connect(source->out(), sink->in()), VFW_E_ALREADY_CONNECTED);
    // Running, connections stay as they are.
    IMediaControl* control = nullptr;
    ASSERT_EQ(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    FilterState state = State_Stopped;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    // This asks the pin itself and not the graph, so the pin too has to know that its filter is
    // running.
    EXPECT_EQ(source->out()->Disconnect(), VFW_E_NOT_STOPPED);
    control->Stop();
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    control->Release();
}

TEST_F(Graph, WritesALineForEachStepToItsLogFile) {
    arcus_test::TempMachine machine;
    const std::string path = "C:\\graph.log";
    Handle file =
        createFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_EQ(m_graph->SetLogFile(file), S_OK);
    auto* source = add(new TestSource(pcmWaveFormat(2, 24, 48000)), u"Capture");
    auto* sink = add(new TestSink(pcmWaveFormat(2, 16, 48000)), u"RIAA");
    ASSERT_EQ(m_graph->Connect(source->out(), sink->in()), S_OK);
    // The graph lives on until TearDown, so it must let go of the handle before closeHandle. The
    // RemoveFilter that follows would otherwise add a line to the expected text.
    ASSERT_EQ(m_graph->SetLogFile(0), S_OK); // no log: nothing more is written
    m_graph->RemoveFilter(sink);
    closeHandle(file);

    std::ifstream in(machine.machine().driveC() / "graph.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The converter's line comes before the Connect line, because a connection is logged once its
    // outcome is known.
    EXPECT_EQ(text.str(), "AddFilter Capture\r\n"
                          "AddFilter RIAA\r\n"
                          "AddFilter PCM Width Converter\r\n"
                          "Connect Capture.Out -> RIAA.In: through a PCM width converter\r\n");
}

} // namespace
