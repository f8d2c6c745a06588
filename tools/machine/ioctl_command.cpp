// ioctl: one device-control request from a program, as createFile, deviceIoControl and
// closeHandle make it, with its status and the bytes it returned.

#include "platform/base/hex.h"
#include "platform/base/lasterror.h"
#include "platform/devices/deviceio.h"
#include "tools/machine/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace machine_tool {

namespace {

constexpr const char* kUsage = "usage: machine ioctl PATH CODE [--in HEX] [--out N]";
// One limit for both directions: parseHex holds the --in bytes to it and runIoctl the --out count.
// 0x10000 is the 65536 that the error messages quote, so the two must change together.
constexpr std::uint32_t kMaxBuffer = 0x10000;

// Reads both the request code and the --out count. Base 0 lets strtoull choose the base from the
// prefix: "0x10" is 16, "16" is 16 and "010" is octal, so 8.
std::optional<std::uint32_t> parseCode(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, 0);
    // strtoull accepts a leading minus and wraps the result, so it is refused here. The 64-bit
    // result lets 0x100000000 be seen as too large rather than cut to 0, and errno catches numbers
    // that do not fit even 64 bits.
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || n > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

// Hexadecimal digits in pairs; blanks, colons and dashes between them are ignored.
std::optional<std::vector<std::uint8_t>> parseHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    // The first digit of a pair waiting for its second, or -1 when none waits. Separators do not
    // reset it, so "1 2" still gives the single byte 0x12.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == ':' || c == '-')
            continue;
        int digit = platform::hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
            continue;
        }
        // The first digit is the upper half: "2f" gives 2 << 4 | 15, which is 0x2f.
        bytes.push_back(std::uint8_t(high << 4 | digit));
        high = -1;
    }
    // A digit left without its partner makes the whole text invalid, so "abc" is refused. An empty
    // text is valid and gives no bytes.
    if (high >= 0 || bytes.size() > kMaxBuffer)
        return std::nullopt;
    return bytes;
}

void printBytes(const std::vector<std::uint8_t>& bytes) {
    // Sixteen bytes to a line. The last byte ends its line too, whatever its position, and an
    // empty vector prints nothing at all.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        std::printf("%02x%s", bytes[i], i + 1 == bytes.size() || (i + 1) % 16 == 0 ? "\n" : " ");
}

} // namespace

int runIoctl(const Args& args) {
    if (args.size() < 2)
        return fail(kUsage);
    auto code = parseCode(args[1]);
    if (!code)
        return fail("the request code is a number (0x222004 or 2236420), not \"" + args[1] + "\"");
    std::vector<std::uint8_t> in;
    std::uint32_t outLength = 0;
    // Options come as name and value, hence the step of two; a name at the end without a value
    // gets the usage text. A repeated option replaces the earlier one.
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return fail(kUsage);
        if (args[i] == "--in") {
            auto bytes = parseHex(args[i + 1]);
            if (!bytes)
                return fail("--in takes hexadecimal bytes (at most 65536), not \"" + args[i + 1] + "\"");
            in = *bytes;
        } else if (auto n = parseCode(args[i + 1]); args[i] == "--out" && n && *n <= kMaxBuffer) {
            outLength = *n;
        } else {
            return fail(std::string(kUsage) + "; --out takes a byte count up to 65536");
        }
    }
    // OPEN_EXISTING keeps a mistyped path from being created as a new file.
    platform::Handle device = platform::createFile(args[0], platform::GENERIC_READ | platform::GENERIC_WRITE,
                                                   platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
                                                   platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL);
    // A path that cannot be opened exits with kAbsent, while a request the device refuses exits
    // with kFailed, so a script can tell the two apart.
    if (device == platform::INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "machine: cannot open %s (error %u)\n", args[0].c_str(), platform::lastError());
        return kAbsent;
    }
    std::vector<std::uint8_t> out(outLength);
    std::uint32_t returned = 0;
    bool ok =
        platform::deviceIoControl(device, *code, in.empty() ? nullptr : in.data(), std::uint32_t(in.size()),
                                  out.empty() ? nullptr : out.data(), outLength, &returned, nullptr);
    // Fetched before closeHandle, since a later call may replace the last error.
    std::uint32_t error = ok ? 0 : platform::lastError();
    platform::closeHandle(device);
    if (!ok) {
        std::printf("failed, error %u\n", error);
        return kFailed;
    }
    // The buffer has the size asked for with --out; only the bytes the call reported are printed.
    // With --out 64 and 4 returned, 4 bytes show.
    out.resize(returned);
    std::printf("ok, %u bytes\n", returned);
    printBytes(out);
    return kDone;
}

} // namespace machine_tool
