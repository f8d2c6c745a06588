// Semaphores: counts and waits in one program, and a name that every program of the machine
// shares for as long as one of them holds it, however that program ends.

#include "platform/kernel/semaphore.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/kernel/event.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

struct Created {
    Handle handle;
    std::uint32_t error;
};

Created create(const std::string& name, std::int32_t initial = 0, std::int32_t maximum = 1) {
    setLastError(0xDEAD);
    Handle handle = createSemaphore(initial, maximum, name);
    return {handle, lastError()};
}

// A second program of the machine that creates `name` and holds it until it is killed. Forked
// before this program touches the name, so that it opens its own files.
class Holder {
public:
    explicit Holder(const std::string& name) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            Handle handle = createSemaphore(0, 1, name);
            char answer = handle && lastError() == ERROR_SUCCESS ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        m_created = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    bool created() const { return m_created; }
    void kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_created = false;
};

} // namespace

TEST(Semaphore, CountsReleasesAndWaits) {
    Handle s = createSemaphore(1, 2, "");
    ASSERT_NE(s, 0u);
    EXPECT_EQ(waitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(waitForSingleObject(s, 0), WAIT_TIMEOUT);
    std::int32_t previous = -1;
    EXPECT_TRUE(releaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 0);
    // Past the maximum: refused whole, the count stays at 2.
    EXPECT_FALSE(releaseSemaphore(s, 1, &previous));
    EXPECT_EQ(lastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(waitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(waitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(waitForSingleObject(s, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(closeHandle(s));
    for (auto [initial, maximum] : {std::pair{0, 0}, {-1, 1}, {2, 1}}) {
        EXPECT_EQ(create("", initial, maximum).handle, 0u);
        EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(Semaphore, OneNameInTheProgramUntilItsLastHandleCloses) {
    arcus_test::TempMachine machine;
    Created first = create("Arcus12Cpl");
    ASSERT_NE(first.handle, 0u);
    EXPECT_EQ(first.error, ERROR_SUCCESS);
    Created second = create("Arcus12Cpl");
    EXPECT_EQ(second.error, ERROR_ALREADY_EXISTS);
    // The same object: a unit released through one handle is taken through the other.
    ASSERT_TRUE(releaseSemaphore(first.handle, 1, nullptr));
    EXPECT_EQ(waitForSingleObject(second.handle, 0), WAIT_OBJECT_0);
    // Names keep their letter case.
    Created other = create("ARCUS12CPL");
    EXPECT_EQ(other.error, ERROR_SUCCESS);
    for (Handle h : {first.handle, second.handle, other.handle})
        closeHandle(h);
    Created again = create("Arcus12Cpl");
    EXPECT_EQ(again.error, ERROR_SUCCESS);
    closeHandle(again.handle);
}

TEST(Semaphore, ANameHeldByAnotherProgramOfTheMachineExistsUntilThatProgramEnds) {
    arcus_test::TempMachine machine;
    const std::string longName(700, 'n'); // longer than a file name may be
    for (const std::string& name : {std::string("Arcus12Cpl"), longName}) {
        SCOPED_TRACE(name.size());
        Holder holder(name);
        ASSERT_TRUE(holder.created());
        Created seen = create(name);
        EXPECT_NE(seen.handle, 0u);
        EXPECT_EQ(seen.error, ERROR_ALREADY_EXISTS);
        closeHandle(seen.handle);
        holder.kill();
        Created fresh = create(name);
        EXPECT_EQ(fresh.error, ERROR_SUCCESS);
        closeHandle(fresh.handle);
    }
}

TEST(Semaphore, ANameOfAnotherMachineIsAnotherObject) {
    {
        arcus_test::TempMachine first;
        Holder holder("Arcus12Cpl");
        ASSERT_TRUE(holder.created());
        arcus_test::TempMachine second;
        Created seen = create("Arcus12Cpl");
        EXPECT_EQ(seen.error, ERROR_SUCCESS);
        closeHandle(seen.handle);
    }
}
