// flashtool: talks to the flash-update driver as the control panel's Update page will: reads the
// interface's identity and EEPROM, programs a firmware file into its flash and verifies it.

#include "platform/machine/machine.h"
#include "sim/hardware/flash_device.h"
#include "sim/hardware/flash_layout.h"
#include "tools/flashtool/flash_client.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"USAGE(usage: flashtool [--machine DIR] [--path PATH] COMMAND ...

The interface must be plugged in and in its update mode (machine device N --set mode=6). PATH is
the driver's device, by default \\.\KBX3Update.

  info                       the device's identity, EEPROM word 1 and the firmware version
  image FILE [--version MAJOR.MINOR] [--name TEXT] [--seed N]
                             write a generated firmware file (an image of the whole flash)
  update FILE                program FILE's bytes from 0x0800 on into the flash
  verify FILE                read the flash back and compare it with FILE
  eeprom read ADDRESS        print an EEPROM word
  eeprom write ADDRESS VALUE write an EEPROM word (numbers in decimal or 0x hexadecimal)

Exit status: 0 done, 1 the device is not there or differs from the file, 2 anything else.
)USAGE";

constexpr int kDone = 0;
// Shared by two outcomes: main() returns it when the device does not open, runVerify() when bytes
// differ.
constexpr int kAbsent = 1;
constexpr int kFailed = 2;

int fail(const std::string& message, int status = kFailed) {
    std::fprintf(stderr, "flashtool: %s\n", message.c_str());
    return status;
}

// Accepts text only if all of it is one number up to maximum. strtoul reports overflow through
// errno but never clears it, hence the reset, and it would wrap "-1" to a huge value, hence the
// test for a minus sign. Base 0 lets a 0x prefix select hexadecimal. out is written even when the
// result is false, so use it only after true.
bool number(const std::string& text, unsigned long maximum, unsigned long& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtoul(text.c_str(), &end, 0);
    return !text.empty() && text[0] != '-' && *end == '\0' && errno == 0 && out <= maximum;
}

// Output is plain ASCII: each code unit from 0x80 up becomes one '?', so a surrogate pair prints
// as two.
std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

platform::ErrorOr<std::vector<std::uint8_t>> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return platform::Error("cannot read " + path);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only the device descriptor and the version record are required. If a string or the EEPROM word
// cannot be read, its line is left out and the rest still prints.
int runInfo(flashtool::FlashClient& client) {
    auto device = client.deviceDescriptor();
    // The size test covers the fixed offsets used below, the highest being d[11].
    if (device.isError() || device.value().size() < 18)
        return fail(device.isError() ? device.error().message() : "short device descriptor");
    const auto& d = device.value();
    // The IDs are stored low byte first: 0x34 at d[8] and 0x12 at d[9] print as VID_1234.
    std::printf("Device:           VID_%04X PID_%04X, control packets of %u bytes\n", d[8] | d[9] << 8,
                d[10] | d[11] << 8, d[7]);
    for (std::uint8_t index : {std::uint8_t(1), std::uint8_t(2)})
        if (auto text = client.string(index); !text.isError())
            std::printf("%s %s\n",
                        index == 1 ? "Maker:           " : "Product:         ", utf8(text.value()).c_str());
    // The high byte is the mode index and the low byte the input index, so 0x0602 prints mode 6
    // and input 2.
    if (auto word = client.readEepromWord(sim::flash::kDefaultsWord); !word.isError())
        std::printf("Defaults:         mode index %u, input index %u (EEPROM word 1 = 0x%04X)\n",
                    word.value() >> 8, word.value() & 0xFF, word.value());
    auto record = client.read(sim::flash::kVersionRecord, 24);
    if (record.isError())
        return fail(record.error().message());
    const auto& r = record.value();
    // The size is tested first so that the magic bytes and the fields after them can be indexed. A
    // device without a record is a normal answer and still exits with 0.
    if (r.size() < 24 || r[0] != sim::flash::kVersionMagic0 || r[1] != sim::flash::kVersionMagic1) {
        std::printf("Firmware:         none (no version record)\n");
        return kDone;
    }
    std::u16string name;
    // The name starts at byte 4 and ends at a zero code unit or at the end of the record, so 24
    // bytes hold at most ten characters.
    for (std::size_t i = 4; i + 1 < r.size() && (r[i] || r[i + 1]); i += 2)
        name.push_back(char16_t(r[i] | r[i + 1] << 8));
    // Major is in r[3] and minor in r[2], padded to two digits: 1 and 5 print as 1.05.
    std::printf("Firmware:         %s %u.%02u\n", utf8(name).c_str(), r[3], r[2]);
    return kDone;
}

int runImage(const std::vector<std::string>& args) {
    if (args.empty())
        return fail("usage: flashtool image FILE [--version MAJOR.MINOR] [--name TEXT] [--seed N]");
    sim::FirmwareVersion version{0x010A, u"ARCUS12"};
    unsigned long seed = 0x33;
    // args[0] is the file, so options start at 1 and are taken as name and value pairs.
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        unsigned long major = 0, minor = 0;
        auto dot = args[i + 1].find('.');
        if (args[i] == "--version" && dot != std::string::npos &&
            number(args[i + 1].substr(0, dot), 255, major) && number(args[i + 1].substr(dot + 1), 255, minor))
            version.version = std::uint16_t(major << 8 | minor);
        else if (args[i] == "--name")
            version.name = std::u16string(args[i + 1].begin(), args[i + 1].end());
        else if (!(args[i] == "--seed" && number(args[i + 1], 255, seed)))
            return fail("image takes --version MAJOR.MINOR, --name TEXT and --seed N, not \"" + args[i] +
                        "\"");
    }
    auto image = sim::makeFirmwareImage(version, std::uint8_t(seed));
    std::ofstream out(args[0], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    // A failed open leaves the stream in a failed state and turns write() into a no-op, so this
    // test reports that case as well.
    if (!out)
        return fail("cannot write " + args[0]);
    std::printf("Wrote %s: %zu bytes, firmware %s %u.%02u\n", args[0].c_str(), image.size(),
                utf8(version.name).c_str(), version.version >> 8, version.version & 0xFF);
    return kDone;
}

// Takes a whole-flash file and hands update() only the part from the window start on. With the
// default pacing each 16-byte block costs at least 5 + 5 + 10 = 20 ms of waiting, so 1024 bytes
// take about 1.3 seconds or more.
int runUpdate(flashtool::FlashClient& client, const std::string& path) {
    auto file = readFile(path);
    if (file.isError())
        return fail(file.error().message());
    auto image = flashtool::windowOfFile(file.value());
    std::printf("Programming %zu bytes from 0x0800 ...\n", image.size());
    // Makes the line appear before the long wait even when stdout is buffered.
    std::fflush(stdout);
    auto done = client.update(image, flashtool::realTimePacing());
    if (done.isError())
        return fail(done.error().message());
    std::printf("Firmware programmed\n");
    return kDone;
}

int runVerify(flashtool::FlashClient& client, const std::string& path) {
    auto file = readFile(path);
    if (file.isError())
        return fail(file.error().message());
    auto differing = client.verify(flashtool::windowOfFile(file.value()));
    if (differing.isError())
        return fail(differing.error().message());
    // Offsets count from the window start, so adding it gives the flash address: offset 0x10
    // prints as 0x810. At most 16 are listed, while the total below counts them all.
    for (std::size_t i = 0; i < differing.value().size() && i < 16; ++i)
        std::printf("Verify error at 0x%zX\n", differing.value()[i] + sim::flash::kWindowStart);
    if (!differing.value().empty()) {
        std::size_t n = differing.value().size();
        std::printf(n == 1 ? "%zu byte differs\n" : "%zu bytes differ\n", n);
        return kAbsent;
    }
    std::printf("Verify ok\n");
    return kDone;
}

// args holds what follows the word "eeprom". Both numbers are limited to 0xFFFF, so the casts to
// 16 bits lose nothing; a wrong count, verb or number falls through to the usage error.
int runEeprom(flashtool::FlashClient& client, const std::vector<std::string>& args) {
    unsigned long address = 0, value = 0;
    if (args.size() == 2 && args[0] == "read" && number(args[1], 0xFFFF, address)) {
        auto word = client.readEepromWord(std::uint16_t(address));
        if (word.isError())
            return fail(word.error().message());
        std::printf("0x%04X\n", word.value());
        return kDone;
    }
    if (args.size() == 3 && args[0] == "write" && number(args[1], 0xFFFF, address) &&
        number(args[2], 0xFFFF, value)) {
        auto written = client.writeEepromWord(std::uint16_t(address), std::uint16_t(value));
        return written.isError() ? fail(written.error().message()) : kDone;
    }
    return fail("usage: flashtool eeprom read ADDRESS | eeprom write ADDRESS VALUE");
}

} // namespace

int main(int argc, char** argv) {
    platform::Machine::boot(argc, argv);
    // Copied only after boot() has had argc and argv. Nothing below matches the --machine option
    // that the usage text lists.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string path = "\\\\.\\KBX3Update";
    // --path is recognised only ahead of the command. Erasing both words puts the command at
    // args[0] either way.
    if (args.size() >= 2 && args[0] == "--path") {
        path = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // Help that was asked for goes to stdout with status 0; a missing command prints the same text
    // to stderr with status 2.
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? kFailed : kDone;
    }
    std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Runs before the open because generating a file needs no device.
    if (command == "image")
        return runImage(rest);
    // Unknown commands and wrong file counts are refused before the device is opened, so they give
    // status 2 even when no interface is attached. The count test also guarantees rest[0] for
    // update and verify.
    if (command != "info" && command != "update" && command != "verify" && command != "eeprom")
        return fail("unknown command \"" + command + "\"; see flashtool --help");
    if ((command == "update" || command == "verify") && rest.size() != 1)
        return fail("usage: flashtool " + command + " FILE");
    auto client = flashtool::FlashClient::open(path);
    if (client.isError())
        return fail(client.error().message(), kAbsent);
    if (command == "info")
        return runInfo(client.value());
    if (command == "update")
        return runUpdate(client.value(), rest[0]);
    if (command == "verify")
        return runVerify(client.value(), rest[0]);
    return runEeprom(client.value(), rest);
}
