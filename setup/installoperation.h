#pragma once

// One undoable step of an operation list (installcontext.h). `Do` runs it and reports success;
// `Undo` takes back a completed run. The destructor removes what is left of the step's backups.
//
// Before each change it makes, `Do` notes in the list's journal what an undo of that change needs,
// and `Undo` takes back whatever part of the run has happened, so that an operation rebuilt from
// the journal of a program killed in the middle of `Do` (or of `Undo`) is undone all the same
// (recovery.h). Kinds that can be rebuilt name themselves through `kind`.
//
// Threads: as the context's list.

#include "setup/installcontext.h"

#include <string>

namespace setup {

class InstallOperation {
public:
    virtual ~InstallOperation() = default;
    virtual void Undo(InstallContext& context) = 0;
    virtual bool Do(InstallContext& context) = 0;
    // The word under which the journal names this kind; empty for a kind no recovery rebuilds.
    virtual std::string kind() const { return {}; }

    bool done = false; // set by the context's Run from Do's result
    int place = -1;    // in the list, as the journal names it; set by the context's Add
};

} // namespace setup
