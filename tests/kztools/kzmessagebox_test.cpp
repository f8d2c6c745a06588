/*
 * Checks the message box wrapper against the platform layer's record of shown boxes, so no window
 * has to be answered. The shortcuts for the three kinds supply their own captions, while show()
 * takes the caption from its caller.
 */
#include "kztools/inc/kzmessagebox.h"

#include "platform/messagebox/messagebox.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

TEST(KzMessageBox, EachKindShowsItsIconAndCaption) {
    arcus_test::TempMachine machine;
    KzMessageBox box;
    EXPECT_EQ(box.error("disk on fire"), 0);
    box.warning("careful");
    box.info("hello");
    box.show(KzMessageBox::Error, "You must restart the application to activate the changes.", "ASIO Driver");

    struct Expected {
        const char* text;
        const char* caption;
        const char* icon;
    } expected[] = {
        {"disk on fire", "Error", "error"},
        {"careful", "Warning", "warning"},
        {"hello", "Info", "information"},
        {"You must restart the application to activate the changes.", "ASIO Driver", "error"},
    };
    auto shown = platform::recordedMessageBoxes();
    // Must stop the test on a mismatch, because the loop below indexes expected by the recorded
    // count.
    ASSERT_EQ(shown.size(), std::size(expected));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_EQ(shown[i].caption, expected[i].caption);
        EXPECT_EQ(shown[i].icon, expected[i].icon);
        EXPECT_EQ(shown[i].buttons, "ok");
    }
    // show() stores its kind and caption in the object, so the last call is what remains.
    EXPECT_EQ(box.kind(), KzMessageBox::Error);
    EXPECT_STREQ(box.caption().c_str(), "ASIO Driver");
}

TEST(KzMessageBox, StartsWithItsDefaults) {
    // Nothing is shown here; the values come from the constructor alone.
    KzMessageBox box;
    EXPECT_STREQ(box.text().c_str(), "KzMessageBox");
    EXPECT_STREQ(box.caption().c_str(), "Message");
    EXPECT_EQ(box.kind(), KzMessageBox::Information);
}
