// The driver's reset request, on an object made directly from the engine library.

#include "asio/kzasiodriver.h"
#include "asio/kzdriverid.h"
#include "platform/messagebox/messagebox.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace {

// The host callback is a plain function pointer with no context argument, so its answer and its
// count have to be globals. Each case resets them.
int32_t g_answer = 0;
int g_resetRequests = 0;

int32_t hostMessage(int32_t selector, int32_t, void*, double*) {
    if (selector == kAsioResetRequest)
        ++g_resetRequests;
    return g_answer;
}

TEST(RequestReset, AsksTheHostFirstAndTellsTheUserWhenItCannot) {
    arcus_test::TempMachine machine;
    struct Case {
        bool withMessage;
        int32_t answer;
        int requests;
        bool box;
    };
    // The box appears when the host answers 0 and also when it supplies no message function; in
    // the second case no request can be counted. An answer of 1 keeps the user out of it.
    const Case cases[] = {{true, 1, 1, false}, {true, 0, 1, true}, {false, 0, 0, true}};
    for (const auto& c : cases) {
        platform::clearMessageBoxes();
        g_answer = c.answer;
        g_resetRequests = 0;
        IASIO* asio = nullptr;
        ASSERT_EQ(KzAsioDriver::createInstance(nullptr, kArcusDriverClsid, reinterpret_cast<void**>(&asio)),
                  platform::S_OK);
        auto* driver = static_cast<KzAsioDriver*>(asio);
        driver->init(nullptr);
        ASIOCallbacks callbacks{};
        callbacks.asioMessage = c.withMessage ? hostMessage : nullptr;
        ASIOBufferInfo info{ASIOFalse, 0, {}};
        // The driver receives the callbacks here, so this must come before requestReset. The
        // structure stays alive until the driver is released at the end of the round.
        ASSERT_EQ(driver->createBuffers(&info, 1, 256, &callbacks), ASE_OK);
        driver->requestReset();
        EXPECT_EQ(g_resetRequests, c.requests);
        auto boxes = platform::recordedMessageBoxes();
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].text, "You must restart the application to activate the changes.");
            EXPECT_EQ(boxes[0].caption, "ASIO Driver");
            EXPECT_EQ(boxes[0].icon, "error");
        }
        asio->Release();
    }
}

TEST(Dithering, IsStoredOnlyWhenItChanges) {
    arcus_test::TempMachine machine;
    IASIO* asio = nullptr;
    ASSERT_EQ(KzAsioDriver::createInstance(nullptr, kArcusDriverClsid, reinterpret_cast<void**>(&asio)),
              platform::S_OK);
    auto* driver = static_cast<KzAsioDriver*>(asio);
    KzRegistryKey settings("SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings");
    // The odd start value keeps the final check honest: only a real read can turn it into 1.
    uint32_t stored = 7;
    EXPECT_FALSE(driver->dithering());
    // Dithering is off already, so setting it to false must write nothing, and the read that
    // follows has to fail.
    driver->setDithering(false);
    EXPECT_FALSE(settings.readDword("UseDithering", &stored));
    driver->setDithering(true);
    EXPECT_TRUE(driver->dithering());
    EXPECT_TRUE(settings.readDword("UseDithering", &stored));
    EXPECT_EQ(stored, 1u);
    asio->Release();
}

} // namespace
