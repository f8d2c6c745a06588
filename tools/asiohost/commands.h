#pragma once

// The commands of asiohost. Each returns the exit status: 0 done, 1 no usable driver or device (or a
// run that did not finish), 2 bad usage or a file that cannot be used.

#include <string>
#include <vector>

namespace asiohost {

using Args = std::vector<std::string>;

constexpr int kDone = 0;
constexpr int kNoDriver = 1;
constexpr int kUsage = 2;

// Prints "asiohost: <message>" to standard error and returns `status`.
int fail(int status, const std::string& message);

int runList(const Args& args);
int runInfo(const Args& args);
int runRun(const Args& args);
int runLatency(const Args& args);
int runPanel(const Args& args);

} // namespace asiohost
