#pragma once

// The control conformance program's shared part. Every case drives controls with messages only,
// through the platform's window functions, so that the same program built for Windows runs the
// same sequences against the system's own controls. A case reports one line, "name: answer", with
// what the controls answered and what their parent was told (the recorder's tokens, in order);
// the test compares the lines with those expected.
//
// Threads: one; the program's main thread.

#include "platform/window/childwindow.h"
#include "platform/window/types.h"

#include <cstdint>
#include <string>

namespace conformance {

using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::WParam;

// The parent every control of a case is made in: a visible top-level window that records what its
// children tell it.
Hwnd parent();
// Tokens recorded since the last call, blank-separated ("BN_CLICKED(104)"), and forgotten.
std::string takeLog();
// Makes a child control of the parent.
Hwnd make(const char* className, const char* text, std::uint32_t style, int id, int x, int y, int width,
          int height, std::uint32_t exStyle = 0);
// What the parent answers to the notifications it is asked about.
void refuseTabChange(bool refuse);

void report(const std::string& name, const std::string& answer);
std::string number(LResult value);

// Input as the system's message loop would hand it to the control.
void click(Hwnd control, int x, int y);
void press(Hwnd control, int x, int y);
void moveTo(Hwnd control, int x, int y, bool buttonDown);
void release(Hwnd control, int x, int y);
void key(Hwnd control, std::uint32_t vk);
void character(Hwnd control, char c);
void destroy(Hwnd control);

void runButtons();
void runStatics();
void runEdits();
void runLists();
void runCommonControls();
void runRichEdit();
void runDialogs();
void runMenus();

} // namespace conformance
