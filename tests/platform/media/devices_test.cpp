/*
 * Plugs simulated audio interfaces into the process and checks what the system device enumerator
 * reports for them. The fixture initialises COM and creates the enumerator; names() then walks a
 * category from enumerator to moniker to property bag and gathers the friendly names. One test
 * goes through the product modes, and the other follows a moniker to its filter and capture pin,
 * before and after the device is unplugged.
 */
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/media/interfaces.h"
#include "sim/kernel/audio_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::media;

namespace {

// The system device enumerator over devices plugged into this process.
class DeviceEnum : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(coInitialize(), S_OK);
        ASSERT_EQ(coCreateInstance(CLSID_SystemDeviceEnum, nullptr, IID_ICreateDevEnum,
                                   reinterpret_cast<void**>(&m_devices)),
                  S_OK);
    }
    // The enumerator is released before coUninitialize, while COM is still up. A test that
    // unplugged its device leaves the number in m_plugged, so unplugDevice must also accept a
    // device that has already gone.
    void TearDown() override {
        if (m_devices)
            m_devices->Release();
        for (auto devInst : m_plugged)
            sim::unplugDevice(devInst);
        coUninitialize();
    }

    std::uint32_t plug(const char* product, int mode) {
        auto devInst = sim::plugDevice(product, mode);
        EXPECT_FALSE(devInst.isError());
        m_plugged.push_back(devInst.value());
        return devInst.value();
    }

    // The friendly names of a category, in order; "S_FALSE" alone for an empty category.
    std::vector<std::string> names(const Guid& category) {
        // Starts as a non-null value so that the check below proves the call itself clears the
        // pointer when the category is empty.
        IEnumMoniker* monikers = reinterpret_cast<IEnumMoniker*>(1);
        HRESULT result = m_devices->CreateClassEnumerator(category, &monikers, 0);
        if (result == S_FALSE) {
            EXPECT_EQ(monikers, nullptr);
            return {"S_FALSE"};
        }
        std::vector<std::string> found;
        IMoniker* moniker = nullptr;
        while (monikers->Next(1, &moniker, nullptr) == S_OK) {
            IPropertyBag* bag = nullptr;
            char16_t text[80];
            EXPECT_EQ(moniker->BindToStorage(IID_IPropertyBag, reinterpret_cast<void**>(&bag)), S_OK);
            EXPECT_EQ(bag->Read(u"FriendlyName", text, 80), S_OK);
            // The name needs more than 5 characters, so this read must fail. The text is used
            // after both failing reads, so they must also leave the first result in the buffer.
            EXPECT_EQ(bag->Read(u"FriendlyName", text, 5), HRESULT_INSUFFICIENT_BUFFER);
            EXPECT_EQ(bag->Read(u"Colour", text, 80), E_INVALIDARG);
            // Narrows each UTF-16 unit to one char, which is right only for ASCII names such as
            // those expected here.
            found.push_back(std::string(text, text + std::char_traits<char16_t>::length(text)));
            bag->Release();
            moniker->Release();
        }
        monikers->Release();
        return found;
    }

    ICreateDevEnum* m_devices = nullptr;
    std::vector<std::uint32_t> m_plugged;
};

TEST_F(DeviceEnum, ListsTheInterfacesEndpointsInItsAudioModesOnly) {
    struct Case {
        const char* product;
        int mode;
        std::vector<std::string> inputs, renderers;
    };
    const Case cases[] = {
        {"arcus12", 1, {"ARCUS 12 USB(24/48)"}, {"S_FALSE"}},
        {"arcus12", 2, {"S_FALSE"}, {"ARCUS 12 USB(24/48)"}},
        {"arcus12", 3, {"ARCUS 12 USB(24/48)"}, {"ARCUS 12 USB(24/48)"}},
        {"arcus12", 4, {"ARCUS 12 USB(16/48)"}, {"ARCUS 12 USB(16/48)"}},
        {"arcus12", 5, {"S_FALSE"}, {"S_FALSE"}}, // the ASIO mode
        {"arcus12", 6, {"S_FALSE"}, {"S_FALSE"}}, // the firmware-update mode
        {"tarvo4", 0, {"S_FALSE"}, {"S_FALSE"}},
    };
    // Each case unplugs its device at the end; otherwise the next case would list it as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << " mode " << c.mode);
        std::uint32_t devInst = plug(c.product, c.mode);
        EXPECT_EQ(names(CLSID_AudioInputDeviceCategory), c.inputs);
        EXPECT_EQ(names(CLSID_AudioRendererCategory), c.renderers);
        EXPECT_EQ(names(PIN_CATEGORY_CAPTURE), std::vector<std::string>{"S_FALSE"}); // not a device category
        sim::unplugDevice(devInst);
    }
}

TEST_F(DeviceEnum, BindsOnlyADeviceThatIsStillThere) {
    std::uint32_t devInst = plug("arcus12", 4);
    IEnumMoniker* monikers = nullptr;
    ASSERT_EQ(m_devices->CreateClassEnumerator(CLSID_AudioInputDeviceCategory, &monikers, 0), S_OK);
    IMoniker* moniker = nullptr;
    ASSERT_EQ(monikers->Next(1, &moniker, nullptr), S_OK);
    // The moniker holds its own reference and has to keep working after its enumerator is
    // released.
    monikers->Release();
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(moniker->BindToObject(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
    IPin* capture = nullptr;
    EXPECT_EQ(filter->FindPin(u"Capture", &capture), S_OK);
    MediaType type;
    EXPECT_EQ(capture->GetMediaType(0, &type), S_OK);
    // Mode 4 is listed as 16/48, which here means two channels of 16 bits at 48000 Hz.
    EXPECT_EQ(type, pcmMediaType(pcmWaveFormat(2, 16, 48000)));
    capture->Release();
    filter->Release();
    sim::unplugDevice(devInst);
    // The moniker outlives the device: binding must now fail and replace this non-null value with
    // null.
    filter = reinterpret_cast<IBaseFilter*>(1);
    EXPECT_EQ(moniker->BindToObject(IID_IBaseFilter, reinterpret_cast<void**>(&filter)),
              VFW_E_NO_CAPTURE_HARDWARE);
    EXPECT_EQ(filter, nullptr);
    moniker->Release();
}

} // namespace
