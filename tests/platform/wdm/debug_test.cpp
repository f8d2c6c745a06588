// Kernel debug output, assertion reports, pool counts and the status codes programs see.

#include "platform/debuglog/debuglog.h"
#include "platform/wdm/debug.h"
#include "platform/wdm/iomanager.h"
#include "platform/wdm/pool.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace platform::wdm;

namespace {

// The lines the calls of `print` added to the debug log, without the process prefix.
template <typename F> std::vector<std::string> printed(F print) {
    // The log is read as one growing text, so its length before the call marks where the new lines
    // start.
    std::string before = platform::readDebugLog();
    print();
    std::string log = platform::readDebugLog().substr(before.size());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        std::string line = log.substr(at, end - at);
        // Cutting at the first "] " drops the prefix and leaves later brackets in the message
        // alone.
        lines.push_back(line.substr(line.find("] ") + 2));
        at = end + 1;
    }
    return lines;
}

} // namespace

TEST(KernelDebug, DbgPrintIsAStreamOfLinesWithTheKernelsConversions) {
    arcus_test::TempMachine machine;
    const char16_t wide[] = u"\\REGISTRY\\Service \u00e9";
    // The lengths of a UNICODE_STRING count bytes, not characters: 8 bytes are four UTF-16 units,
    // so %wZ must stop after "abcd" although the buffer goes on with "ef".
    UNICODE_STRING counted{8, 10, const_cast<char16_t*>(u"abcdef")};
    auto lines = printed([&] {
        // Without a newline this text stays open, and the next call continues the same line.
        DbgPrint("KBX3FLASH: ");
        DbgPrint("status = 0x%x, %08X, %d\n", NTSTATUS(0xC000000D), 0x2Au, -5);
        DbgPrint("path=\n    %ws\n", wide);
        DbgPrint("%wZ|%s|%s|%c|%5u|%%\n", &counted, "text", static_cast<const char*>(nullptr), 'q', 42u);
        DbgPrint("long %I64x %llu\n", 0x123456789ABull, 7ull);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"KBX3FLASH: status = 0xc000000d, 0000002A, -5",
                                               "path=", "    \\REGISTRY\\Service \xC3\xA9",
                                               "abcd|text|(null)|q|   42|%", "long 123456789ab 7"}));
}

TEST(KernelDebug, AnAssertionReportNamesTheExpressionTheModuleAndTheLine) {
    arcus_test::TempMachine machine;
    // The count is compared with its earlier value, so reports made by other tests in the same
    // process do not matter.
    ULONG before = assertionReports();
    auto lines = printed([] {
        RtlAssert(const_cast<char*>("gExAllocCount == 0"), const_cast<char*>(".\\flashupdate"), 412, nullptr);
    });
    EXPECT_EQ(assertionReports(), before + 1);
    // The report opens and closes with an empty line, which is why four entries are expected for
    // two lines of text.
    EXPECT_EQ(lines, (std::vector<std::string>{"", "*** Assertion failed: gExAllocCount == 0",
                                               "***   Source File: .\\flashupdate, line 412", ""}));
}

TEST(KernelPool, BlocksAreCountedByTagAndFailuresCanBeInjected) {
    const ULONG tag = poolTag("Tst1");
    ULONG total = poolBlocksOutstanding();
    void* a = ExAllocatePoolWithTag(NonPagedPool, 10, tag);
    // A request for zero bytes must still return a block, and that block counts like any other
    // until it is freed.
    void* b = ExAllocatePoolWithTag(PagedPool, 0, tag);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(poolBlocksOutstanding(tag), 2u);
    EXPECT_EQ(poolBlocksOutstanding(), total + 2);
    ExFreePool(a);
    ExFreePool(b);
    EXPECT_EQ(poolBlocksOutstanding(tag), 0u);

    // One allocation passes, the next two fail, and then the pool works again without a reset,
    // which gives true, false, false, true below.
    failPoolAllocations(1, 2);
    std::vector<bool> got;
    for (int i = 0; i < 4; ++i) {
        void* p = ExAllocatePoolWithTag(NonPagedPool, 4, tag);
        got.push_back(p != nullptr);
        if (p)
            ExFreePool(p);
    }
    EXPECT_EQ(got, (std::vector<bool>{true, false, false, true}));
    // The refused allocations must not have been counted, or the total would stay above its
    // starting value.
    EXPECT_EQ(poolBlocksOutstanding(), total);
}

TEST(KernelStatus, ProgramsSeeTheSystemsErrorCodes) {
    struct Case {
        NTSTATUS status;
        ULONG error;
    };
    // The last row is a raw value without a STATUS_ name; it must still map to a definite code,
    // 317.
    for (Case c : {Case{STATUS_SUCCESS, 0}, Case{STATUS_INVALID_PARAMETER, 87},
                   Case{STATUS_DELETE_PENDING, 5}, Case{STATUS_DEVICE_DATA_ERROR, 23},
                   Case{STATUS_INSUFFICIENT_RESOURCES, 1450}, Case{STATUS_UNSUCCESSFUL, 31},
                   Case{STATUS_INVALID_DEVICE_REQUEST, 1}, Case{NTSTATUS(0xC0FFEE00), 317}})
        EXPECT_EQ(RtlNtStatusToDosError(c.status), c.error) << std::hex << c.status;
}
