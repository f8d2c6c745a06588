/*
 * Drives the ASIO driver the way a host does, through COM and the IASIO table of the loaded
 * library, with no device plugged in by these tests. Each test registers the driver, writes
 * whatever settings it needs to the registry, creates a driver object and checks its answers, its
 * buffer and run states, and the counts that keep the library loaded. A driver kept in m_driver is
 * released by the fixture; tests that go through several hold each in a local and release it
 * before creating the next.
 */
#include "asio/kzdriversettings.h"
#include "platform/registry/registry.h"
#include "tests/asio/driverlibrary.h"

#include <cstring>
#include <vector>

using namespace platform;

namespace {

class Driver : public arcus_test::DriverLibrary {
protected:
    void SetUp() override { registerDriver(); }

    // A failed ASSERT leaves only this helper, so the test itself carries on with the failure
    // recorded. The tests call it before createDriver, so that the new object meets the setting.
    void setSetting(const char* name, uint32_t value) {
        ASSERT_TRUE(KzRegistryKey(kSettingsKeyPath).writeDword(name, value));
    }

    void clearSetting(const char* name) {
        using namespace platform::registry;
        Key key = nullptr;
        ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath, &key), kSuccess);
        // The result is not looked at, as the value may be absent already: the first case of
        // ChannelTypesFollowResolutionAndSwapSetting clears SwapLSBMSB before that test has
        // written it.
        deleteValue(key, name);
        closeKey(key);
    }

    // A driver created and initialised; released by the fixture.
    IASIO* initialised() {
        m_driver = createDriver();
        // The ASSERT macros need a function returning void, so the checks in here are EXPECTs.
        EXPECT_NE(m_driver, nullptr);
        EXPECT_EQ(m_driver->init(nullptr), ASIOTrue);
        return m_driver;
    }

    void TearDown() override {
        // Release runs code from the library, so the object goes before the base class takes its
        // fixture down.
        if (m_driver)
            m_driver->Release();
        arcus_test::DriverLibrary::TearDown();
    }

    // By COM's rules S_OK means that no object and no server lock remains, S_FALSE that the
    // library must stay loaded.
    HRESULT canUnloadNow() { return call(m_module, "DllCanUnloadNow"); }

    IASIO* m_driver = nullptr;
    // Zeroed, so every callback is a null pointer. The tests only need an address to hand to
    // createBuffers, as no device is there to cause a buffer switch.
    ASIOCallbacks m_callbacks{};
};

TEST_F(Driver, AnswersWithoutADevice) {
    IASIO* driver = initialised();
    EXPECT_EQ(driver->init(nullptr), ASIOTrue);
    char text[128] = {};
    driver->getDriverName(text);
    EXPECT_STREQ(text, "Arcus 12 USB ASIO");
    EXPECT_EQ(driver->getDriverVersion(), 3216);
    driver->getErrorMessage(text);
    EXPECT_STREQ(text, "USB hardware not found.");

    int32_t inputs = 0, outputs = 0;
    EXPECT_EQ(driver->getChannels(&inputs, &outputs), ASE_OK);
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(outputs, 2);
    int32_t input = 0, output = 0;
    EXPECT_EQ(driver->getLatencies(&input, &output), ASE_OK);
    EXPECT_EQ(input, 512);
    EXPECT_EQ(output, 256);
    ASIOSampleRate rate = 0;
    EXPECT_EQ(driver->getSampleRate(&rate), ASE_OK);
    EXPECT_EQ(rate, 44100.0);

    // 44100.7 passes, so a fraction of a hertz does not make another rate. The negative value,
    // 1e300 and the NaN from 0.0 / 0.0 must be refused: converting a double that does not fit an
    // integer type is undefined in C++.
    const std::pair<double, ASIOError> rates[] = {
        {22050, ASE_NoClock}, {44100, ASE_OK},       {44100.7, ASE_OK},    {48000, ASE_NoClock},
        {96000, ASE_NoClock}, {-44100, ASE_NoClock}, {1e300, ASE_NoClock}, {0.0 / 0.0, ASE_NoClock},
    };
    for (auto [r, expected] : rates)
        EXPECT_EQ(driver->canSampleRate(r), expected) << r;
    EXPECT_EQ(driver->setSampleRate(44100), ASE_OK);
    EXPECT_EQ(driver->setSampleRate(48000), ASE_NoClock);
    EXPECT_EQ(driver->setClockSource(0), ASE_OK);
    EXPECT_EQ(driver->setClockSource(1), ASE_OK);

    // Starting from ones shows that the driver writes the zeros itself. The OR below is zero only
    // if all four words are.
    ASIOSamples position{1, 1};
    ASIOTimeStamp stamp{1, 1};
    EXPECT_EQ(driver->getSamplePosition(&position, &stamp), ASE_OK);
    EXPECT_EQ(position.hi | position.lo | stamp.hi | stamp.lo, 0u);
}

TEST_F(Driver, BeforeInitThereIsNoClockAndNoPanel) {
    m_driver = createDriver();
    EXPECT_EQ(m_driver->canSampleRate(44100), ASE_NoClock);
    EXPECT_EQ(m_driver->controlPanel(), ASE_InvalidMode);
    // Starting at -1 tells a written 0 from an untouched variable: two untouched ones would add up
    // to -2.
    int32_t inputs = -1, outputs = -1;
    EXPECT_EQ(m_driver->getChannels(&inputs, &outputs), ASE_OK);
    EXPECT_EQ(inputs + outputs, 0);
}

TEST_F(Driver, ClockSourcesFitTheCallersArray) {
    IASIO* driver = initialised();
    ASIOClockSource clocks[2] = {};
    int32_t count = 2;
    ASSERT_EQ(driver->getClockSources(clocks, &count), ASE_OK);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(clocks[0].name, "external");
    EXPECT_EQ(clocks[0].isCurrentSource, ASIOTrue);
    EXPECT_EQ(clocks[0].associatedChannel, -1);
    EXPECT_STREQ(clocks[1].name, "internal");
    EXPECT_EQ(clocks[1].index, 1);
    EXPECT_EQ(clocks[1].isCurrentSource, ASIOFalse);

    ASIOClockSource one[2] = {};
    // The array really has two entries while the count admits one, so a write past the count lands
    // in this marker instead of outside the array.
    std::strcpy(one[1].name, "untouched");
    count = 1;
    ASSERT_EQ(driver->getClockSources(one, &count), ASE_OK);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(one[1].name, "untouched");
    // A count below 1 says the host's array has no room: nothing is written into it.
    for (int32_t none : {0, -1}) {
        ASIOClockSource guard[1];
        // Every byte is 0x5A, so a 32-bit index that nobody wrote reads back as 0x5A5A5A5A.
        std::memset(guard, 0x5A, sizeof guard);
        count = none;
        EXPECT_EQ(driver->getClockSources(guard, &count), ASE_InvalidParameter);
        EXPECT_EQ(count, none);
        EXPECT_EQ(guard[0].index, 0x5A5A5A5A);
    }
}

TEST_F(Driver, FutureSelectors) {
    IASIO* driver = initialised();
    const std::pair<int32_t, ASIOError> cases[] = {
        {kAsioEnableTimeCodeRead, ASE_SUCCESS},
        {kAsioDisableTimeCodeRead, ASE_SUCCESS},
        {kAsioSetInputMonitor, ASE_NotPresent},
        {kAsioCanInputMonitor, ASE_NotPresent},
        {kAsioCanTimeInfo, ASE_SUCCESS},
        {kAsioCanTimeCode, ASE_SUCCESS},
        {0, ASE_NotPresent},
        {12, ASE_NotPresent},
    };
    ASIOInputMonitor monitor{0, 0, 0, ASIOTrue, 0};
    for (auto [selector, expected] : cases)
        EXPECT_EQ(driver->future(selector, &monitor), expected) << selector;
}

TEST_F(Driver, BufferSizeFollowsThePerformanceMode) {
    // Modes 1 to 5 choose the size; 0 and 6 lie just outside and fall back to 256 frames, the size
    // of mode 4.
    const std::pair<uint32_t, int32_t> modes[] = {{1, 32},   {2, 128}, {3, 128}, {4, 256},
                                                  {5, 1024}, {0, 256}, {6, 256}};
    for (auto [mode, size] : modes) {
        setSetting("PerformanceMode", mode);
        IASIO* driver = createDriver();
        int32_t minimum = 0, maximum = 0, preferred = 0, granularity = 0;
        ASSERT_EQ(driver->getBufferSize(&minimum, &maximum, &preferred, &granularity), ASE_OK);
        EXPECT_EQ(minimum, size) << mode;
        EXPECT_EQ(maximum, size);
        EXPECT_EQ(preferred, size);
        // In ASIO a granularity of -1 means sizes in powers of two; with minimum and maximum equal
        // there is a single size on offer anyway.
        EXPECT_EQ(granularity, -1);
        driver->Release();
    }
}

TEST_F(Driver, ChannelTypesFollowResolutionAndSwapSetting) {
    struct Case {
        uint32_t resolution;
        int swap; // -1: absent
        ASIOSampleType type;
    };
    // A resolution of 20 falls back to 16 bits. Of the swap values tried, only 1 swaps the byte
    // order: with 24 bits, 1 gives the MSB type, while 2 gives LSB just as an absent value does.
    const Case cases[] = {
        {16, -1, ASIOSTInt16LSB}, {24, -1, ASIOSTInt24LSB}, {32, 0, ASIOSTInt32LSB}, {20, -1, ASIOSTInt16LSB},
        {16, 1, ASIOSTInt16MSB},  {24, 1, ASIOSTInt24MSB},  {32, 1, ASIOSTInt32MSB}, {24, 2, ASIOSTInt24LSB},
    };
    for (const auto& c : cases) {
        setSetting("Resolution", c.resolution);
        if (c.swap < 0)
            clearSetting("SwapLSBMSB");
        else
            setSetting("SwapLSBMSB", static_cast<uint32_t>(c.swap));
        IASIO* driver = createDriver();
        driver->init(nullptr);
        ASIOChannelInfo info{1, ASIOFalse, -1, -1, -1, {}};
        ASSERT_EQ(driver->getChannelInfo(&info), ASE_OK);
        EXPECT_EQ(info.type, c.type) << c.resolution << " swap " << c.swap;
        driver->Release();
    }
}

TEST_F(Driver, ChannelInfoNamesAndBounds) {
    IASIO* driver = initialised();
    const struct {
        ASIOBool isInput;
        int32_t channel;
        ASIOError result;
        const char* name;
    } cases[] = {
        {ASIOTrue, 0, ASE_OK, "USB Input #0"},     {ASIOTrue, 1, ASE_OK, "USB Input #1"},
        {ASIOFalse, 1, ASE_OK, "USB Output #1"},   {ASIOTrue, 2, ASE_InvalidParameter, ""},
        {ASIOFalse, -1, ASE_InvalidParameter, ""},
    };
    for (const auto& c : cases) {
        ASIOChannelInfo info{c.channel, c.isInput, -1, -1, -1, {}};
        EXPECT_EQ(driver->getChannelInfo(&info), c.result);
        EXPECT_STREQ(info.name, c.name);
        if (c.result == ASE_OK) {
            EXPECT_EQ(info.channelGroup, 0);
            EXPECT_EQ(info.isActive, ASIOFalse);
        }
    }
}

TEST_F(Driver, HostActivatingOutputOneGetsItsBuffers) {
    IASIO* driver = initialised();
    // Output 1 alone, without output 0: the place in the array is 0 and the channel number 1,
    // which the driver must not mix up.
    ASIOBufferInfo info{ASIOFalse, 1, {}};
    ASSERT_EQ(driver->createBuffers(&info, 1, 256, &m_callbacks), ASE_OK);
    ASSERT_NE(info.buffers[0], nullptr);
    ASSERT_NE(info.buffers[1], nullptr);
    EXPECT_NE(info.buffers[0], info.buffers[1]);
    std::memset(info.buffers[0], 0x55, 256 * 2); // 16 bits by default: both halves hold 256 frames
    std::memset(info.buffers[1], 0x55, 256 * 2);

    ASIOChannelInfo channel{1, ASIOFalse, -1, -1, -1, {}};
    ASSERT_EQ(driver->getChannelInfo(&channel), ASE_OK);
    EXPECT_EQ(channel.isActive, ASIOTrue);
    // Output 0 is the neighbour and input 1, checked next, has the same number in the other
    // direction; neither may count as active.
    channel = {0, ASIOFalse, -1, -1, -1, {}};
    ASSERT_EQ(driver->getChannelInfo(&channel), ASE_OK);
    EXPECT_EQ(channel.isActive, ASIOFalse);
    channel = {1, ASIOTrue, -1, -1, -1, {}};
    ASSERT_EQ(driver->getChannelInfo(&channel), ASE_OK);
    EXPECT_EQ(channel.isActive, ASIOFalse);
    EXPECT_EQ(driver->disposeBuffers(), ASE_OK);
}

TEST_F(Driver, CreateBuffersWithAnInvalidEntryLeavesNoBuffers) {
    IASIO* driver = initialised();
    // Two of the cases put valid entries before the bad one, so a driver that assigned buffers as
    // it went would have to take them back.
    const std::vector<std::vector<ASIOBufferInfo>> cases = {
        {{ASIOTrue, 0, {}}, {ASIOFalse, 2, {}}},                      // channel equal to the count
        {{ASIOTrue, -1, {}}},                                         // negative
        {{ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}, {ASIOFalse, 0, {}}}, // more than the reported outputs
        {{ASIOTrue, 8, {}}},                                          // beyond the tables
    };
    // A copy, because createBuffers writes the buffer pointers into the host's array.
    for (auto infos : cases) {
        EXPECT_EQ(driver->createBuffers(infos.data(), static_cast<int32_t>(infos.size()), 256, &m_callbacks),
                  ASE_InvalidParameter);
        for (const auto& info : infos)
            EXPECT_TRUE(info.buffers[0] == nullptr && info.buffers[1] == nullptr);
        ASIOChannelInfo channel{0, ASIOTrue, -1, -1, -1, {}};
        ASSERT_EQ(driver->getChannelInfo(&channel), ASE_OK);
        EXPECT_EQ(channel.isActive, ASIOFalse);
        EXPECT_EQ(driver->start(), ASE_NotPresent); // no callbacks kept either
    }
    ASIOBufferInfo info{ASIOTrue, 0, {}};
    EXPECT_EQ(driver->createBuffers(nullptr, 1, 256, &m_callbacks), ASE_InvalidParameter);
    EXPECT_EQ(driver->createBuffers(&info, 1, 0, &m_callbacks), ASE_InvalidParameter);
    EXPECT_EQ(driver->createBuffers(&info, -1, 256, &m_callbacks), ASE_InvalidParameter);
}

TEST_F(Driver, StateMachine) {
    IASIO* driver = initialised();
    EXPECT_EQ(driver->start(), ASE_NotPresent); // Initialised: no callbacks yet
    ASIOBufferInfo infos[] = {{ASIOTrue, 0, {}}, {ASIOTrue, 1, {}}, {ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}};
    ASSERT_EQ(driver->createBuffers(infos, 4, 256, &m_callbacks), ASE_OK); // Prepared
    EXPECT_EQ(driver->start(), ASE_OK);                                    // Running
    // Refused while running, and the pointers the host already holds in infos must survive the
    // refused call.
    EXPECT_EQ(driver->createBuffers(infos, 4, 256, &m_callbacks), ASE_InvalidMode);
    EXPECT_NE(infos[0].buffers[0], nullptr); // still the running buffers
    EXPECT_EQ(driver->stop(), ASE_OK);       // Prepared
    EXPECT_EQ(driver->start(), ASE_OK);
    EXPECT_EQ(driver->disposeBuffers(), ASE_OK); // Initialised, stopped on the way
    EXPECT_EQ(driver->start(), ASE_NotPresent);
    EXPECT_EQ(driver->createBuffers(infos, 4, 128, &m_callbacks), ASE_OK);
    EXPECT_EQ(driver->start(), ASE_OK);
    // Without buffer switches the host never has to signal: the handshake stays off.
    EXPECT_EQ(driver->outputReady(), ASE_NotPresent);
    EXPECT_EQ(driver->outputReady(), ASE_NotPresent);
    EXPECT_EQ(driver->stop(), ASE_OK);
}

// An aggregating object: counts the references the inner object forwards to it.
class Outer final : public platform::IUnknown {
public:
    HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    // Only counts and never deletes, since the test keeps its Outer on the stack. The count starts
    // at 1 for the test's own reference.
    ULONG Release() override { return --references; }
    ULONG references = 1;
};

TEST_F(Driver, ComIdentityAndAggregation) {
    m_driver = createDriver();
    platform::IUnknown* unknown = nullptr;
    ASSERT_EQ(m_driver->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // Not null on purpose: a failed QueryInterface has to clear the pointer, as COM demands.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_driver->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(unknown->Release(), 1u);

    Outer outer;
    void* object = nullptr;
    // Under aggregation COM lets the creator ask for IUnknown only; that pointer is the inner
    // object's own and does not forward to the owner.
    EXPECT_EQ(coCreateInstance(kArcusDriverClsid, &outer, kArcusDriverClsid, &object), E_NOINTERFACE);
    ASSERT_EQ(coCreateInstance(kArcusDriverClsid, &outer, IID_IUnknown, &object), S_OK);
    auto* inner = static_cast<platform::IUnknown*>(object);
    IASIO* aggregated = nullptr;
    // The driver's class ID serves as the interface ID of its ASIO table as well.
    ASSERT_EQ(inner->QueryInterface(kArcusDriverClsid, reinterpret_cast<void**>(&aggregated)), S_OK);
    EXPECT_EQ(outer.references, 2u); // the ASIO table counts on the owner
    aggregated->Release();
    EXPECT_EQ(outer.references, 1u);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    // The inner object has its own count: this drops the last reference to it while outer stays at
    // 1.
    EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(Driver, ServerStaysWhileObjectsOrLocksRemain) {
    auto getClassObject = entry<HRESULT (*)(const CLSID&, const IID&, void**)>(m_module, "DllGetClassObject");
    IClassFactory* factory = nullptr;
    void* none = nullptr;
    EXPECT_EQ(getClassObject(IID_IUnknown, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(getClassObject(kArcusDriverClsid, kArcusDriverClsid, &none), E_NOINTERFACE);
    ASSERT_EQ(getClassObject(kArcusDriverClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // The lock is kept apart from the factory's references: it still holds after the Release
    // below, and a factory fetched anew can undo it.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ASSERT_EQ(getClassObject(kArcusDriverClsid, IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory->Release();
    EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(Driver, AThousandDriversComeAndGoWithoutATrace) {
    for (int i = 0; i < 1000; ++i) {
        IASIO* driver = createDriver();
        ASSERT_NE(driver, nullptr);
        ASSERT_EQ(driver->init(nullptr), ASIOTrue);
        // The live object must hold the library on each round, and the Release to 0 must let go,
        // or the S_OK after the loop fails.
        ASSERT_EQ(canUnloadNow(), S_FALSE);
        ASSERT_EQ(driver->Release(), 0u);
    }
    EXPECT_EQ(canUnloadNow(), S_OK);
    coFreeUnusedLibraries();
}

} // namespace
