#include "platform/debuglog/debuglog.h"
#include "platform/machine/machine.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

// -1 until first use, then 0 or 1: $ARCUS12_DEBUG decides unless the program chose.
std::atomic<int> g_echo{-1};

bool echoing() {
    int echo = g_echo.load(std::memory_order_relaxed);
    if (echo < 0) {
        const char* env = std::getenv("ARCUS12_DEBUG");
        echo = env && std::strcmp(env, "1") == 0 ? 1 : 0;
        int expected = -1;
        g_echo.compare_exchange_strong(expected, echo, std::memory_order_relaxed);
        echo = g_echo.load(std::memory_order_relaxed);
    }
    return echo == 1;
}

// One write() per line: on an O_APPEND descriptor lines from several threads and processes then
// never interleave.
void writeWhole(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void outputDebugString(const std::string& text) {
    // Callers often end their text with a newline themselves; each call is one line of the log.
    std::string body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    std::string line = "[" + std::to_string(::getpid()) + "] " + body + "\n";
    if (Machine* machine = Machine::current(); machine && machine->debugLogDescriptor() >= 0)
        writeWhole(machine->debugLogDescriptor(), line);
    if (echoing())
        writeWhole(STDERR_FILENO, line);
}

void setDebugEcho(bool toStandardError) {
    g_echo.store(toStandardError ? 1 : 0, std::memory_order_relaxed);
}

std::string readDebugLog() {
    Machine* machine = Machine::current();
    if (!machine)
        return {};
    std::ifstream in(machine->debugLogFile(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace platform
