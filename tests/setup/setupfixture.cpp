/*
 * Lays the package into the current simulated machine, runs a full installation there, and turns
 * the machine's files, registry and message boxes into plain strings that tests can compare before
 * and after a step. File helpers take Windows paths and go through hostPath to reach the Linux
 * files, while attributes and registry values are read through the platform calls. Both hostPath
 * and driveListing work on Machine::current(), so a machine has to be set up first.
 */
#include "tests/setup/setupfixture.h"

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "setup/installer.h"
#include "setup/messages.h"
#include "tests/support/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace setup_test {

platform::MessageBoxAnswer RecordingSink::showMessage(const std::string& text, std::uint32_t flags) {
    // Read before the box is shown, so the entry tells whether the caller had already paused by
    // then.
    pausedWhileShown.push_back(paused.load());
    return platform::showMessageBox(0, text, setup::kCaption, flags);
}

std::string hostPath(const std::string& windowsPath) {
    return platform::Machine::current()->hostPath(windowsPath).value().string();
}

void writeFile(const std::string& windowsPath, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed by the end of the statement and the
    // file can be read back at once.
    std::ofstream(hostPath(windowsPath), std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& windowsPath) {
    std::ifstream in(hostPath(windowsPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(const std::string& windowsPath) {
    return platform::getFileAttributes(windowsPath) != platform::INVALID_FILE_ATTRIBUTES;
}

std::string layPackage(const std::string& folder, const std::string& programName) {
    platform::createDirectory(folder);
    for (const char* name : {"ARCUS12U.dll", "ARCUS12U.inf", "ARCUS12U.sys", "Setup.exe"}) {
        // Only Setup.exe takes the caller's name; the other three keep theirs and lie beside it.
        std::string target = folder + "\\" + (std::string(name) == "Setup.exe" ? programName : name);
        fs::copy_file(fs::path(ARCUS_DIST_DIR) / name, hostPath(target),
                      fs::copy_options::overwrite_existing);
    }
    return folder + "\\" + programName;
}

namespace {

// FNV-1a over the file's bytes, read a block at a time.
std::uint64_t contentHash(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::uint64_t hash = 1469598103934665603ull;
    std::vector<char> block(1 << 20);
    // The last read usually comes up short and fails the stream, so gcount keeps the loop going
    // for those bytes; the next read yields zero and ends it. A file of 2,500,000 bytes gives
    // blocks of 1,048,576, 1,048,576 and 402,848.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        auto n = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<unsigned char>(block[i])) * 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string driveListing() {
    fs::path drive = platform::Machine::current()->driveC();
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(drive)) {
        std::string relative = entry.path().lexically_relative(drive).string();
        std::string windows = "C:\\" + relative;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        std::ostringstream line;
        line << relative << " attributes " << platform::getFileAttributes(windows);
        // The size goes out before std::hex, so it is decimal and only the hash is hexadecimal. A
        // folder's line ends after its attributes.
        if (entry.is_regular_file())
            line << " size " << entry.file_size() << " hash " << std::hex << contentHash(entry.path());
        lines.push_back(line.str());
    }
    // Directory iteration has no fixed order; sorting makes two listings of an unchanged drive
    // equal as strings.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

std::string registryExport() {
    auto outcome = arcus_test::runProgram(
        ARCUS_MACHINE_PROGRAM,
        {"--machine", platform::Machine::current()->folder().string(), "reg", "export"});
    return outcome.status == 0 ? outcome.out : "export failed";
}

std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& box : platform::recordedMessageBoxes())
        texts.push_back(box.text);
    return texts;
}

std::string registryString(const std::string& key, const std::string& name) {
    using namespace platform::registry;
    Key open = nullptr;
    if (openKey(HKEY_LOCAL_MACHINE, key, &open) != kSuccess)
        return {};
    char buffer[1024] = {};
    // One byte is held back from the query, so the zero-filled buffer stays terminated even when
    // 1023 bytes arrive.
    std::uint32_t size = sizeof buffer - 1;
    ValueType type = ValueType::None;
    Status status = queryValue(open, name, &type, buffer, &size);
    closeKey(open);
    return status == kSuccess ? std::string(buffer) : std::string();
}

void installThePackage() {
    RecordingSink sink;
    setup::Installer installer(sink, layPackage());
    // A failed assertion returns from this function only, so the caller has to check
    // HasFatalFailure before it goes on.
    ASSERT_TRUE(installer.Initialise());
    installer.DoInstall();
    ASSERT_TRUE(installer.finished()) << testing::PrintToString(shownTexts());
}

void useTheDriver() {
    using namespace platform::registry;
    Key settings = nullptr, mixer = nullptr;
    ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, kDriverSettings, &settings), kSuccess);
    for (const auto& [name, value] :
         {std::pair{"Resolution", 24u}, {"PerformanceMode", 2u}, {"UseDithering", 1u}, {"SwapLSBMSB", 0u}})
        setValue(settings, name, ValueType::Dword, &value, sizeof value);
    ASSERT_EQ(createKey(settings, "TarvoSettings", &mixer), kSuccess);
    const char block[] = "\x01\x02\x00\x7f";
    // The literal holds four bytes, one of them zero, plus its terminator; sizeof minus one writes
    // exactly the four.
    setValue(mixer, "Block", ValueType::Binary, block, sizeof block - 1);
    closeKey(mixer);
    closeKey(settings);
}

} // namespace setup_test
