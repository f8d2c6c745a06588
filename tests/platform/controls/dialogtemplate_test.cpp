// Dialog templates in memory: what the builder writes reads back, and a template cut short or
// naming no class is refused rather than read past its end.

#include "platform/dialog/dialogtemplate.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

DialogTemplate sample() {
    DialogTemplate t(0x80C80000u, 0, {5, 6, 105, 86}, "Caption", 8, "MS Sans Serif");
    t.add(kClassButton, "&OK", 1, {10, 60, 60, 74}, 0x50010001u);
    t.add("msctls_trackbar32", "", 1000, {10, 10, 30, 50}, 0x50010002u, 0x200);
    return t;
}

TEST(DialogTemplate, WhatIsWrittenReadsBack) {
    DialogTemplate t = sample();
    std::optional<DialogSpec> spec = readDialogTemplate(t.bytes());
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->style, 0x80C80000u | 0x40u); // DS_SETFONT with a font
    EXPECT_EQ(spec->units, (Rect{5, 6, 105, 86}));
    EXPECT_EQ(spec->title, "Caption");
    EXPECT_EQ(spec->pointSize, 8);
    EXPECT_EQ(spec->font, "MS Sans Serif");
    ASSERT_EQ(spec->items.size(), 2u);
    EXPECT_EQ(spec->items[0].className, "Button");
    EXPECT_EQ(spec->items[0].text, "&OK");
    EXPECT_EQ(spec->items[0].id, 1);
    EXPECT_EQ(spec->items[1].className, "msctls_trackbar32");
    EXPECT_EQ(spec->items[1].units, (Rect{10, 10, 30, 50}));
    EXPECT_EQ(spec->items[1].exStyle, 0x200u);
    // Items start on 32-bit boundaries, as the system reads them.
    EXPECT_EQ(t.bytes().size() % 2, 0u);
}

TEST(DialogTemplate, ATemplateCutShortIsRefused) {
    DialogTemplate t = sample();
    auto bytes = t.bytes();
    for (std::size_t cut : {std::size_t(4), std::size_t(20), bytes.size() / 2, bytes.size() - 3})
        EXPECT_FALSE(readDialogTemplate(bytes.first(cut))) << "cut at " << cut;
    EXPECT_FALSE(readDialogTemplate({}));
}

TEST(DialogTemplate, AnItemOfAnUnknownOrdinalClassIsRefused) {
    DialogTemplate t(0, 0, {0, 0, 10, 10}, "", 0, "");
    t.add(static_cast<std::uint16_t>(0x0099), "x", 1, {0, 0, 5, 5}, 0);
    EXPECT_FALSE(readDialogTemplate(t.bytes()));
}

} // namespace
