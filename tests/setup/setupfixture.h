#pragma once

// What the installer's tests share: the unpacked package laid into a machine, a sink that records
// what the dialog would show, and the machine's state as text (a listing of drive C: and the
// registry's export), to compare before and after.

#include "setup/installcontext.h"

#include <string>
#include <vector>

namespace setup_test {

inline constexpr const char* kPackage = "C:\\Package";

// The dialog's side, recorded. Message boxes go through the machine's message-box service, so
// `machine messages --answer` (platform::queueMessageBoxAnswer) answers them.
class RecordingSink final : public setup::MessageSink {
public:
    void setStatus(const std::string& text) override { statuses.push_back(text); }
    platform::MessageBoxAnswer showMessage(const std::string& text, std::uint32_t flags) override;
    void endDialog(int result) override { results.push_back(result); }

    std::vector<std::string> statuses;
    std::vector<int> results;
    std::vector<bool> pausedWhileShown; // the pause flag as each box was shown
};

// Copies the package into the machine's folder (a Windows path), the program under `programName`;
// returns the program's Windows path, the module path a dialog would be given.
std::string layPackage(const std::string& folder = kPackage, const std::string& programName = "Setup.exe");
// The Linux path of a Windows path in the current machine.
std::string hostPath(const std::string& windowsPath);
void writeFile(const std::string& windowsPath, const std::string& bytes);
std::string readFile(const std::string& windowsPath);
bool exists(const std::string& windowsPath);

// Every file and folder of drive C:, one a line: path, size, attributes, a hash of the contents.
std::string driveListing();
// What `machine reg export` prints for the current machine.
std::string registryExport();
// The texts of the message boxes shown in the machine so far, oldest first.
std::vector<std::string> shownTexts();
// The value of a registry value of HKLM as text; empty when absent.
std::string registryString(const std::string& key, const std::string& name);

inline constexpr const char* kDriverSettings = "SOFTWARE\\ASIO\\Arcus 12 USB ASIO\\Settings";
// Lays the package out and installs it as the setup dialog would, without a device.
void installThePackage();
// Writes what the installed driver keeps once hosts have used it: its settings, and a family
// mixer's block below them.
void useTheDriver();

} // namespace setup_test
