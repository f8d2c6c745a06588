#pragma once

// The message string a control sends the application's main window when the mouse makes it hot
// (its hint text, or without one its control id) and when it leaves it (id 0, no text): the
// framework's set-message-string message (coolmessages.h), sent to the main window of the
// framework's application. The control panel's main window takes no action on it; the gallery
// prints it.
//
// Threads: the GUI thread.

#include <string>

namespace cool {

// Sends the message to the application's main window, when there is one.
void sendMessageString(int id, const std::string& hint);

} // namespace cool
