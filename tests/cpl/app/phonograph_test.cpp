// The phono graph: the capture format it asks for, devices found only by their exact names, the
// message a missing device shows once, and a graph that fails to build holding nothing.

#include "cpl/arcus12app.h"
#include "cpl/phonograph.h"
#include "platform/devices/devicetree.h"
#include "platform/kzaudio/kzaudio.h"
#include "platform/messagebox/messagebox.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform::media;
using cpl::CPhonoGraph;

namespace {

// A device of the kernel audio driver's kind whose capture and render endpoints carry `name`;
// no driver serves it, so only its name can be found.
std::uint32_t addEndpointsNamed(const std::string& name) {
    platform::devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_1D2A&PID_0013";
    d.friendlyName = "ARCUS 12 USB";
    // The driver's own interface comes first and unnamed; capture and render share the one name,
    // so a lookup finds both ends or neither.
    d.interfaces = {{kzaudio::GUID_DEVINTERFACE_KZAUDIO, "", false},
                    {kzaudio::KSCATEGORY_CAPTURE, "capture", false, name},
                    {kzaudio::KSCATEGORY_RENDER, "render", false, name}};
    auto node = platform::devices::addDevice(d);
    EXPECT_FALSE(node.isError());
    // Zero stands for a device that could not be added, which the caller's clean-up takes as
    // nothing to remove.
    return node.isError() ? 0 : node.value();
}

} // namespace

TEST(PhonoCaptureType, SixteenBitStereoPcmAtTheRateInAWaveFormatBlock) {
    for (std::uint32_t rate : {44100u, 48000u}) {
        SCOPED_TRACE(rate);
        const MediaType type = cpl::phonoCaptureType(rate);
        EXPECT_EQ(type.majortype, MEDIATYPE_Audio);
        EXPECT_EQ(type.subtype, MEDIASUBTYPE_PCM);
        EXPECT_EQ(type.bFixedSizeSamples, 1);
        EXPECT_EQ(type.bTemporalCompression, 0);
        EXPECT_EQ(type.lSampleSize, 4u);
        EXPECT_EQ(type.formattype, FORMAT_WaveFormatEx);
        // This has to stop the test on a mismatch, because the memcmp below reads 18 bytes from
        // the block.
        ASSERT_EQ(type.cbFormat, 18u);
        // Fields are little-endian: format tag 1, two channels, the rate, bytes per second, 4
        // bytes a frame, 16 bits, no extra bytes. For 44100 the rate bytes are 0x44, 0xAC, 0 and
        // the 176400 bytes per second give 0x10, 0xB1, 0x02. Both values stay below 2^24, hence
        // the fixed zero as fourth byte.
        const std::uint8_t expected[18] = {1,
                                           0,
                                           2,
                                           0,
                                           std::uint8_t(rate),
                                           std::uint8_t(rate >> 8),
                                           std::uint8_t(rate >> 16),
                                           0,
                                           std::uint8_t(4 * rate),
                                           std::uint8_t(4 * rate >> 8),
                                           std::uint8_t(4 * rate >> 16),
                                           0,
                                           4,
                                           0,
                                           16,
                                           0,
                                           0,
                                           0};
        EXPECT_EQ(std::memcmp(type.pbFormat, expected, sizeof expected), 0);
        EXPECT_EQ(pcmFormatOf(type).has_value(), true) << "the graph's own reading agrees";
    }
}

TEST(PhonoGraph, DevicesNamedInAnotherLetterCaseAreNotFoundAndTheMessageShowsOncePerBuild) {
    // Declared before the application object, so it is destroyed after it and the machine is there
    // for the application's whole life.
    arcus_test::TempMachine machine;
    // The program's application object: its name captions the message, its strings hold it.
    cpl::CArcus12App app;
    // Near misses: all lower case, a trailing space, and one word in mixed case; nullptr leaves
    // the machine without a device.
    struct Case {
        const char* present;
    } cases[] = {{nullptr}, {"arcus 12 usb(16/48)"}, {"ARCUS 12 USB(24/48) "}, {"Arcus 12 USB(24/48)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present ? c.present : "no device");
        std::uint32_t node = c.present ? addEndpointsNamed(c.present) : 0;
        // Drops what the pass before recorded, so the count of one below belongs to this build
        // alone.
        platform::clearMessageBoxes();
        {
            // The inner scope destroys the graph before the device it searched for is removed.
            CPhonoGraph graph;
            EXPECT_FALSE(graph.Build());
            EXPECT_FALSE(graph.built()) << "nothing held after a failed build";
            auto boxes = platform::recordedMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "TheARCUS 12 USB device could not be found!");
            EXPECT_EQ(boxes[0].caption, "Arcus12Cpl");
            EXPECT_EQ(boxes[0].icon, "error");
            EXPECT_EQ(boxes[0].buttons, "ok");
        }
        // Each pass must take its device away again, or the next one would search among the
        // earlier names too.
        if (node)
            platform::devices::surpriseRemove(node);
    }
}
