#pragma once

// The system's file-open dialog (the role of GetOpenFileNameA): the program says what it looks
// for and gets the Windows path the user chose, or nothing when the user cancelled. A program with
// a real display installs a presenter that shows a dialog. Without one the dialog does not block:
// it is answered from the process's queue of scripted answers (a script's "file PATH"), and
// cancelled when the queue is empty.
//
// Threads: any thread; modal for the calling thread. The queue is locked inside.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct OpenFileRequest {
    // The filter as the framework writes it: "Firmware (*.bin)|*.bin||".
    std::string filter;
    // Added to a chosen name that has no extension, without the dot ("bin").
    std::string defaultExtension;
};

// Shows the dialog on a real display; the chosen path, or nothing for Cancel. `owner` as below.
using OpenFilePresenter = std::optional<std::string> (*)(std::uintptr_t owner,
                                                         const OpenFileRequest& request);
// Installs the presenter (null: none) for the whole process; returns the previous one.
OpenFilePresenter setOpenFilePresenter(OpenFilePresenter presenter);

// `owner` is an opaque window handle value, 0 for none.
std::optional<std::string> getOpenFileName(std::uintptr_t owner, const OpenFileRequest& request);

// Queues the answer of the next dialog shown without a presenter in this process: a path, or
// nothing for Cancel.
void queueOpenFileAnswer(std::optional<std::string> path);

} // namespace platform
