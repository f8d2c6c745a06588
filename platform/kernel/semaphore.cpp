#include "platform/kernel/semaphore.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/kernel/event.h"
#include "platform/kernel/waitable.h"
#include "platform/machine/machine.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

class Semaphore final : public Waitable {
public:
    Semaphore(std::int32_t count, std::int32_t maximum) : m_count(count), m_maximum(maximum) {}
    ~Semaphore() override {
        if (m_presence >= 0)
            ::close(m_presence);
    }

    std::uint32_t wait(std::uint32_t milliseconds) override {
        std::unique_lock lock(m_mutex);
        auto available = [this] { return m_count > 0; };
        if (milliseconds == INFINITE)
            m_released.wait(lock, available);
        else if (!m_released.wait_for(lock, std::chrono::milliseconds(milliseconds), available))
            return WAIT_TIMEOUT;
        --m_count;
        return WAIT_OBJECT_0;
    }

    bool release(std::int32_t count, std::int32_t* previous) {
        std::lock_guard lock(m_mutex);
        if (count < 1 || count > m_maximum - m_count) {
            setLastError(count < 1 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
            return false;
        }
        if (previous)
            *previous = m_count;
        m_count += count;
        m_released.notify_all();
        return true;
    }

    // The descriptor whose shared lock tells the machine's other programs that the name is held.
    void holdPresence(int descriptor) { m_presence = descriptor; }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::int32_t m_count;
    const std::int32_t m_maximum;
    int m_presence = -1;
};

// Each process's named semaphores, so that a second create of a name in the same process reaches
// the same object.
std::mutex g_namesMutex;
std::map<std::string, std::weak_ptr<Semaphore>> g_names;

// The lock file of a name: its bytes in hexadecimal, cut into folder names the file system takes.
fs::path presenceFile(const fs::path& folder, const std::string& name) {
    static const char digits[] = "0123456789abcdef";
    constexpr std::size_t kComponent = 200;
    fs::path path = folder;
    std::string part;
    for (unsigned char c : name) {
        part += digits[c >> 4];
        part += digits[c & 15];
        if (part.size() >= kComponent) {
            path /= part + ".d";
            part.clear();
        }
    }
    return path / (part + ".sem");
}

int openLockFile(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// Takes a shared lock on the name's file for as long as `semaphore` lives and says whether some
// program of the machine held it already. The probe (an exclusive lock that only succeeds when no
// one holds the name) and the change to the shared lock happen under a guard lock, so two
// programs creating the name at once never both see it as new. False also when the machine's
// folder cannot be used: the name is then known in this process only.
bool claimInMachine(const std::string& name, Semaphore& semaphore) {
    Machine* machine = Machine::current();
    if (!machine)
        return false;
    fs::path file = presenceFile(machine->folder() / "objects", name);
    int guard = openLockFile(file.parent_path() / "guard.lock");
    if (guard < 0)
        return false;
    ::flock(guard, LOCK_EX);
    bool existed = false;
    int presence = openLockFile(file);
    if (presence >= 0) {
        existed = ::flock(presence, LOCK_EX | LOCK_NB) != 0;
        ::flock(presence, LOCK_SH);
        semaphore.holdPresence(presence);
    }
    ::flock(guard, LOCK_UN);
    ::close(guard);
    return existed;
}

Handle insert(std::shared_ptr<Semaphore> semaphore, std::uint32_t error) {
    Handle handle = insertHandle(std::move(semaphore));
    setLastError(handle == 0 ? ERROR_NOT_ENOUGH_MEMORY : error);
    return handle;
}

} // namespace

Handle createSemaphore(std::int32_t initialCount, std::int32_t maximumCount, const std::string& name) {
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (name.empty())
        return insert(std::make_shared<Semaphore>(initialCount, maximumCount), ERROR_SUCCESS);
    std::lock_guard lock(g_namesMutex);
    if (auto existing = g_names[name].lock())
        return insert(std::move(existing), ERROR_ALREADY_EXISTS);
    auto semaphore = std::make_shared<Semaphore>(initialCount, maximumCount);
    bool existed = claimInMachine(name, *semaphore);
    g_names[name] = semaphore;
    return insert(std::move(semaphore), existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

bool releaseSemaphore(Handle handle, std::int32_t count, std::int32_t* previous) {
    auto semaphore = lookupHandleAs<Semaphore>(handle);
    if (!semaphore) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return semaphore->release(count, previous);
}

} // namespace platform
