// flashprobe: the flash driver's request cases (tests/flashdrv/request_cases.h) sent to the native
// driver through the system's I/O manager, for the tests under Wine: a line per case with the
// NT status the request completed with (NtDeviceIoControlFile's own, before any mapping to a
// Windows error), the bytes it returned and the vendor transfers the simulated bus served for it.
//
//   flashprobe      prints "case N: status 0xSSSSSSSS returned R transfers T" for each case, in order

#include "sim/winbus/simbus.h"
#include "tests/flashdrv/request_cases.h"

#include <windows.h>

#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

HANDLE open(const char* path) {
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The vendor transfers the bus has served so far, or -1.
long long vendorTransfers(HANDLE bus) {
    simbus::BusState state{};
    DWORD n = 0;
    if (!DeviceIoControl(bus, simbus::IOCTL_SIMBUS_STATE, nullptr, 0, &state, sizeof state, &n, nullptr) ||
        n != sizeof state)
        return -1;
    return state.vendorTransfers;
}

} // namespace

int main() {
    HANDLE driver = open("\\\\.\\KBX3Update");
    HANDLE bus = open(simbus::kProgramPath);
    if (driver == INVALID_HANDLE_VALUE || bus == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "flashprobe: cannot open the driver or the bus (error %lu)\n", GetLastError());
        return 1;
    }
    const auto cases = flash_test::requestCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const flash_test::RequestCase& c = cases[i];
        std::vector<unsigned char> in = c.in;
        std::vector<unsigned char> out(std::max<std::size_t>(c.outLength, 1));
        IO_STATUS_BLOCK io{};
        long long before = vendorTransfers(bus);
        NTSTATUS status = NtDeviceIoControlFile(driver, nullptr, nullptr, nullptr, &io, c.code,
                                                in.empty() ? nullptr : in.data(), ULONG(in.size()),
                                                c.outLength ? out.data() : nullptr, c.outLength);
        long long after = vendorTransfers(bus);
        unsigned long returned = status >= 0 ? static_cast<unsigned long>(io.Information) : 0;
        std::printf("case %zu: status 0x%08lX returned %lu transfers %lld\n", i,
                    static_cast<unsigned long>(status), returned,
                    before < 0 || after < 0 ? -1 : after - before);
    }
    CloseHandle(bus);
    CloseHandle(driver);
    return 0;
}
