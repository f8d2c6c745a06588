#pragma once

// The control gallery: one dialog, made from a template in memory, holding one of every control
// class of the platform, with buttons that open a property sheet, the colour and file dialogs and a
// popup menu. Every notification that reaches the dialog is printed as one line.
//
// Threads: the thread that runs the dialog. The output stream belongs to the caller.

#include "platform/window/types.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace gallery {

// Control ids.
enum : int {
    kPush = 101,
    kDefault = 102,
    kCheck = 103,
    kAutoCheck = 104,
    kRadio = 105,
    kAutoRadio1 = 106,
    kAutoRadio2 = 107,
    kOwnerButton = 108,
    kButtonGroup = 109,
    kText = 110,
    kFrame = 111,
    kBitmap = 112,
    kEdit = 201,
    kCentredEdit = 202,
    kReadOnlyEdit = 203,
    kMultiEdit = 204,
    kList = 205,
    kOwnerList = 206,
    kCombo = 207,
    kSlider = 301,
    kVerticalSlider = 302,
    kProgress = 303,
    kTabs = 304,
    kListView = 305,
    kRichEdit = 306,
    kSheet = 401,
    kColour = 402,
    kFile = 403,
    kMenu = 404,
    kStep = 405,
};

// The dialog's template.
std::vector<std::uint8_t> dialogTemplate();

// Runs the gallery modally; returns the dialog's result.
std::intptr_t run(std::FILE* out);
// The gallery as a modeless dialog (shown), for painting it on its own; destroy it with
// destroyWindow.
platform::Hwnd create(std::FILE* out);

// One line per control: id, class, rectangle in the dialog's client coordinates.
void listControls(platform::Hwnd dialog, std::FILE* out);

} // namespace gallery
