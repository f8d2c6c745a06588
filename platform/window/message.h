#pragma once

// Message queues and timers. Every thread gets its own queue on first use.
//
// Threads: postMessage, postThreadMessage, sendMessage and sendMessageTimeout may be called from any
// thread; the other functions work on the calling thread's queue. A message sent to a window of
// another thread waits in that thread's queue until the thread calls getMessage or peekMessage (or
// waits in a send of its own); while the sender waits it still handles messages sent to it.
//
// Taking a mouse message outside a capture first sends WM_SETCURSOR (wParam = the window, lParam =
// HTCLIENT | message << 16) to its window.
//
// Retrieval order: sent messages (handled inside the call, never returned), posted messages, WM_QUIT,
// then the low-priority WM_PAINT and WM_TIMER, which exist only while nothing else is queued. WM_PAINT
// is not removed by taking it; it ends when the window is validated (beginPaint, defWindowProc).

#include "platform/window/constants.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform {

// hwnd 0 posts a thread message to the calling thread.
bool postMessage(Hwnd, std::uint32_t message, WParam, LParam);
bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, WParam, LParam);
void postQuitMessage(int exitCode);

// Calls the window procedure and returns its result: directly on the window's own thread, through
// its queue otherwise. 0 for a bad window or a thread that ended meanwhile.
LResult sendMessage(Hwnd, std::uint32_t message, WParam, LParam);
// As sendMessage, but gives up after `timeoutMs`, returning false with ERROR_TIMEOUT. The message
// stays queued and is still handled later; its result is then dropped.
bool sendMessageTimeout(Hwnd, std::uint32_t message, WParam, LParam, std::uint32_t timeoutMs,
                        LResult* result);
// Does not wait: queued for a window of another thread, called directly on the window's own thread.
bool sendNotifyMessage(Hwnd, std::uint32_t message, WParam, LParam);

// filter: 0 = any window of the thread and thread messages; a window = that window and its children;
// (Hwnd)-1 = thread messages only. first/last: an inclusive message range, 0/0 for all.
bool peekMessage(Msg*, Hwnd filter, std::uint32_t first, std::uint32_t last, std::uint32_t options);
// Blocks until a message arrives; 0 for WM_QUIT, -1 for a bad filter window, else 1.
int getMessage(Msg*, Hwnd filter, std::uint32_t first, std::uint32_t last);
// Returns at once when a message is waiting; otherwise blocks until one arrives or a timer falls due.
void waitMessage();
// A key-down with a character posts WM_CHAR (WM_SYSKEYDOWN: WM_SYSCHAR) ahead of the queued messages.
bool translateMessage(const Msg&);
// Calls the window procedure; WM_TIMER of a timer with a callback calls the callback instead.
LResult dispatchMessage(const Msg&);
LResult callWindowProc(Hwnd, std::uint32_t message, WParam, LParam);
// WM_CLOSE destroys the window, Alt+F4 (WM_SYSKEYDOWN) sends WM_CLOSE to the top-level window,
// WM_PAINT validates, an activating WM_ACTIVATE takes the focus, WM_NCCREATE allows creation,
// WM_SETCURSOR over the client area applies the class cursor (if any), WM_CTLCOLOR* sets the
// system's text and background colours of the control's kind on the DC and returns a brush of the
// background (the window colour for edits and lists, the button face otherwise). Everything else
// returns 0.
LResult defWindowProc(Hwnd, std::uint32_t message, WParam, LParam);

// A timer of the calling thread. Without window the id names an existing thread timer to replace, and
// the result is a new process-unique non-zero timer id; with a window the result is `id` (non-zero).
// WM_TIMER arrives with wParam = timer id and lParam = callback. Periods below 10 ms become 10 ms.
// 0 on failure.
std::uintptr_t setTimer(Hwnd, std::uintptr_t id, std::uint32_t periodMs, TimerProc);
bool killTimer(Hwnd, std::uintptr_t id);

} // namespace platform
