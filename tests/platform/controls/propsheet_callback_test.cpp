// The property sheet's callback: before the window is made it may change the sheet's template,
// and a modeless sheet made without WS_VISIBLE stays hidden; once the window is made, and before
// the first page is, it hears of it. A page written disabled, as page templates are, is made
// enabled.

#include "platform/propsheet/propsheet.h"

#include "platform/dialog/dialogtemplate.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

std::vector<std::uint32_t> g_heard;
Hwnd g_sheet = 0;
bool g_pageWhenInitialised = true;

int PLATFORM_CALLBACK callback(Hwnd sheet, std::uint32_t message, LParam lParam) {
    g_heard.push_back(message);
    if (message == PSCB_PRECREATE) {
        auto* style = reinterpret_cast<std::uint32_t*>(lParam);
        EXPECT_TRUE(*style & WS_VISIBLE) << "a sheet is made visible unless told otherwise";
        *style &= ~WS_VISIBLE;
    } else if (message == PSCB_INITIALIZED) {
        g_sheet = sheet;
        g_pageWhenInitialised = sendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
    }
    return 0;
}

std::intptr_t PLATFORM_CALLBACK pageProc(Hwnd, std::uint32_t, WParam, LParam) {
    return 0;
}

TEST(PropertySheetCallback, ChangesTheTemplateAndHearsOfTheWindowBeforeThePages) {
    DialogTemplate page(WS_CHILD | WS_CAPTION | WS_DISABLED, 0, {0, 0, 100, 50}, "Page");
    PROPSHEETPAGEA record;
    record.pResource = page.bytes().data();
    record.pfnDlgProc = &pageProc;
    PROPSHEETHEADERA header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK;
    header.nPages = 1;
    header.ppsp = &record;
    header.pfnCallback = &callback;
    auto sheet = static_cast<Hwnd>(propertySheet(header));
    ASSERT_TRUE(isWindow(sheet));
    EXPECT_EQ(g_heard, (std::vector<std::uint32_t>{PSCB_PRECREATE, PSCB_INITIALIZED}));
    EXPECT_EQ(g_sheet, sheet);
    EXPECT_FALSE(g_pageWhenInitialised);
    EXPECT_FALSE(isWindowVisible(sheet));
    auto first = static_cast<Hwnd>(sendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_NE(first, 0u) << "the first page came after";
    EXPECT_TRUE(isWindowEnabled(first));
    destroyWindow(sheet);

    g_heard.clear();
    header.dwFlags &= ~PSH_USECALLBACK;
    sheet = static_cast<Hwnd>(propertySheet(header));
    EXPECT_TRUE(g_heard.empty());
    EXPECT_TRUE(isWindowVisible(sheet)) << "without a callback, shown as before";
    destroyWindow(sheet);
}

} // namespace
