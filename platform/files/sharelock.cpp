/*
 * Enforces share modes between opens of a file by locking single bytes of it, one byte per slot.
 * claimShare takes the Guard, probes for slots of other opens that conflict with the request, then
 * locks its own slots on the descriptor. blocksDelete and blocksOverwrite take the same Guard and
 * only probe, so they do not see a claim that is half made.
 */
#include "platform/files/sharelock.h"

#include "platform/devices/deviceio.h"
#include "platform/machine/machine.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace platform::files {

namespace {

constexpr std::uint32_t FILE_SHARE_DELETE = 4;
// Far past any data a file of the machine holds, so no program's own locks meet these.
constexpr off_t kSlotBase = off_t(1) << 60;
constexpr const char* kGuardFileName = "file_shares.lock";

// Slot::DeniesRead, number 2, becomes the single byte at kSlotBase + 2. Zeroing the struct
// matters, since open-file-description locks require l_pid to be 0.
flock slotRange(Slot slot, short type) {
    flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kSlotBase + static_cast<off_t>(slot);
    range.l_len = 1;
    return range;
}

// Whether an open other than `fd` holds the slot.
bool held(int fd, Slot slot) {
    // Claims are read locks, and only a write lock conflicts with those, so the probe asks for a
    // write lock. Nothing is locked by asking.
    flock probe = slotRange(slot, F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return false;
    return probe.l_type != F_UNLCK;
}

bool claim(int fd, Slot slot) {
    // Read locks can overlap, so two readers can both hold HoldsRead. The descriptor must be open
    // for reading for such a lock to be granted.
    flock range = slotRange(slot, F_RDLCK);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Serialises check-and-claim across the machine's programs (and this program's threads).
class Guard {
public:
    Guard() : m_lock(m_mutex) {
        Machine* machine = Machine::current();
        if (!machine)
            return;
        auto file = machine->folder() / kGuardFileName;
        m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return;
        flock range{};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_len = 1;
        // A signal can interrupt the wait, which then starts again.
        while (::fcntl(m_fd, F_OFD_SETLKW, &range) != 0 && errno == EINTR) {
        }
    }
    ~Guard() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    static inline std::mutex m_mutex;
    std::lock_guard<std::mutex> m_lock;
    int m_fd = -1;
};

} // namespace

bool claimShare(int fd, std::uint32_t access, std::uint32_t share) {
    bool reads = access & GENERIC_READ;
    bool writes = access & GENERIC_WRITE;
    // An open that neither reads nor writes (attributes only) neither counts nor is counted.
    if (!reads && !writes)
        return true;
    Guard guard;
    // Conflicts are tested both ways: first what others deny against what this open wants, then
    // what this open denies against what others do.
    if ((reads && held(fd, Slot::DeniesRead)) || (writes && held(fd, Slot::DeniesWrite)))
        return false;
    if ((!(share & FILE_SHARE_READ) && held(fd, Slot::HoldsRead)) ||
        (!(share & FILE_SHARE_WRITE) && held(fd, Slot::HoldsWrite)))
        return false;
    bool ok = (!reads || claim(fd, Slot::HoldsRead)) && (!writes || claim(fd, Slot::HoldsWrite)) &&
              ((share & FILE_SHARE_READ) || claim(fd, Slot::DeniesRead)) &&
              ((share & FILE_SHARE_WRITE) || claim(fd, Slot::DeniesWrite)) &&
              ((share & FILE_SHARE_DELETE) || claim(fd, Slot::DeniesDelete));
    if (!ok) {
        flock all{};
        all.l_type = F_UNLCK;
        all.l_whence = SEEK_SET;
        all.l_start = kSlotBase;
        // Covers all five slots, so claims made before the failing one are dropped too.
        all.l_len = 8;
        ::fcntl(fd, F_OFD_SETLK, &all);
    }
    return ok;
}

bool blocksDelete(int fd) {
    Guard guard;
    return held(fd, Slot::DeniesDelete);
}

bool blocksOverwrite(int fd) {
    Guard guard;
    return held(fd, Slot::HoldsRead) || held(fd, Slot::HoldsWrite) || held(fd, Slot::DeniesWrite);
}

} // namespace platform::files
