#pragma once

// What a start of Setup does before anything else: it looks in the temporary folder for journals
// (journal.h) that no program holds, left by a Setup that was killed, and takes back the work each
// records, last operation first, through the operations rebuilt from it. An undo of a registration
// waits for the registration program the killed Setup had started to end. Work that a journal
// marks final is kept, and only what is left of its backups is removed.
//
// Threads: the program's main thread, before any dialog.

#include <string>

namespace setup {

// How many journals' work was taken back; the caller tells the user.
int RecoverInterruptedSetups(const std::string& modulePath);

} // namespace setup
