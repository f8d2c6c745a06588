#pragma once

// The control cases. Every case drives controls with messages only, through the platform's window
// functions, so that the same program built for Windows runs the same sequences against the
// system's own controls. A case reports what the controls answered and what their parent was told
// (the recorder's tokens, in order), beside the answer the system gives (controls_answers.cpp,
// answers.h).
//
// Threads: one; the program's main thread.

#include "platform/window/childwindow.h"
#include "platform/window/types.h"

#include <cstdint>
#include <string>

namespace conformance::controls {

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

// Reports a case's answer beside the system's.
void report(const std::string& id, const std::string& answer);
// The system's answer to a case, and Wine's where it departs (null otherwise).
const char* windowsAnswer(const std::string& id, const char** wine);
// The closing count; the program's exit status.
int finish();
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

} // namespace conformance::controls
