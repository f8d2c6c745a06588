#pragma once

// Share modes that hold across every program of the machine. Each open of a file claims slots:
// what it accesses (read, write) and what it denies others (read, write, delete: the share flags it
// left out). The claims are open-file-description locks on the file itself, far beyond any data, so
// they belong to that one open, vanish when it is closed or its program ends, and are seen by every
// program working on the same file. Internal to the file layer.
//
// Threads: any thread. Checks and claims are made under one lock of the machine, so two programs
// opening the same file at once cannot both pass a check the other would fail.

#include <cstdint>

namespace platform::files {

enum class Slot : unsigned { HoldsRead, HoldsWrite, DeniesRead, DeniesWrite, DeniesDelete };

// Claims the slots of an open with `access` (GENERIC_READ/GENERIC_WRITE) and `share`
// (FILE_SHARE_*) on the descriptor `fd`, which must stay open as long as the claim. False when
// an open already there conflicts; nothing is claimed then.
bool claimShare(int fd, std::uint32_t access, std::uint32_t share);

// What other opens of the file behind `fd` (not `fd` itself) do to a caller that wants to...
bool blocksDelete(int fd);    // ...delete or rename it
bool blocksOverwrite(int fd); // ...replace its contents (an open for writing that shares nothing)

} // namespace platform::files
