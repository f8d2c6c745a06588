#pragma once

// One undoable step of an operation list (installcontext.h). `Do` runs it and reports success;
// `Undo` takes back a completed run. The destructor removes what is left of the step's backups.
//
// Threads: as the context's list.

#include "setup/installcontext.h"

namespace setup {

class InstallOperation {
public:
    virtual ~InstallOperation() = default;
    virtual void Undo(InstallContext& context) = 0;
    virtual bool Do(InstallContext& context) = 0;

    bool done = false; // set by the context's Run from Do's result
};

} // namespace setup
