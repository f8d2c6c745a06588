#include "platform/kernel/processidentity.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace platform;

namespace {

pid_t spawn(const char* program, const char* argument) {
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    return pid;
}

// Until the child has ended; it stays a zombie, as nobody collects it yet.
void waitUntilEnded(pid_t pid) {
    siginfo_t info{};
    EXPECT_EQ(waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
}

} // namespace

TEST(ProcessIdentity, ALiveProcessIsAliveAndAnEndedOneIsNot) {
    ProcessIdentity self = currentProcess();
    EXPECT_NE(self.started, 0u);
    EXPECT_TRUE(processAlive(self));
    EXPECT_EQ(currentProcess(), self);
    // The same number with another start time is another process.
    EXPECT_FALSE(processAlive({self.id, self.started + 1}));
    EXPECT_FALSE(processAlive({}));

    pid_t child = spawn("/bin/sleep", "30");
    ProcessIdentity running = processWithId(uint32_t(child));
    EXPECT_EQ(running.id, uint32_t(child));
    EXPECT_TRUE(processAlive(running));
    ::kill(child, SIGKILL);
    waitUntilEnded(child);
    EXPECT_FALSE(processAlive(running)); // ended, not yet collected
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(processAlive(running));
}
