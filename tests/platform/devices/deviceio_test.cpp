/*
 * Drives devices the way an application does: a path is opened with createFile, requests go
 * through deviceIoControl, and closeHandle ends the file. A fake driver sits at the far end, so a
 * test can compare what the caller sees with the opens, removals and live file objects the driver
 * recorded. Order matters throughout: the driver is registered under a service name, a device
 * naming that service is added, and then its paths can be opened. Handles must fail but still
 * close once the device or the driver has gone.
 */
#include "platform/devices/deviceio.h"

#include "fakedriver.h"
#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/kernel/event.h"
#include "platform/kzaudio/kzaudio.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

constexpr Guid kClass = {0x22222222, 0x3333, 0x4444, {0x55, 0x55, 0x66, 0x66, 0x66, 0x66, 0x66, 0x01}};
constexpr std::uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr std::uint32_t kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Fills buffers before a call. It differs from fake::kRecordByte (0x5A), so a byte the driver
// wrote can be told from one left alone.
constexpr std::uint8_t kSentinel = 0xCC;

// Gives each test its own driver and device. The m_driver member is constructed before SetUp runs,
// so the service is registered when the device is added, and TearDown removes the device before
// the member's destructor unregisters the service.
class DeviceIoTest : public testing::Test {
protected:
    void SetUp() override {
        // The order of the interfaces fixes the index passed to fake::pathOf: 0 is the kClass
        // interface without a reference string, 1 is the audio interface with "global". m_path is
        // index 0.
        m_devInst = fake::addDevice("fakeio", {{kClass, ""}, {kzaudio::KSCATEGORY_AUDIO, "global"}});
        m_path = fake::pathOf(m_devInst);
    }
    // The result is ignored because a test may already have removed the device, in which case this
    // second removal returns false.
    void TearDown() override { devices::surpriseRemove(m_devInst); }

    Handle open(const std::string& name, std::uint32_t access = kReadWrite,
                std::uint32_t share = kShareBoth) {
        return createFile(name, access, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    }

    fake::Driver m_driver{"fakeio"};
    std::uint32_t m_devInst = 0;
    std::string m_path;
};

std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string subPathOf(Handle file) {
    // The driver copies the terminator too, so 64 bytes hold a continuation of up to 63
    // characters. A failed request yields a text that no expected sub path equals, which makes the
    // comparison in the test fail visibly.
    char text[64] = {};
    std::uint32_t returned = 0;
    if (!deviceIoControl(file, fake::kGetSubPath, nullptr, 0, text, sizeof text, &returned, nullptr))
        return "<failed>";
    return text;
}

// The offset skips the part a request was allowed to write: with from = 28 on a 64-byte buffer,
// bytes 28 to 63 are checked.
bool allSentinel(const std::vector<std::uint8_t>& bytes, std::size_t from = 0) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                       [](auto b) { return b == kSentinel; });
}

} // namespace

TEST_F(DeviceIoTest, PathAndSubPathReachTheSameDevice) {
    std::string dotted = m_path;
    dotted[2] = '.';
    struct Case {
        std::string name;
        std::string subPath;
    };
    // The sub path is whatever follows the interface path, with its backslash and in the caller's
    // letter case: "\io" arrives as "\io" even though the device part is matched without regard to
    // case.
    const Case cases[] = {
        {m_path, ""},
        {m_path + "\\IO", "\\IO"},
        {upperCase(m_path) + "\\io", "\\io"}, // letter case does not matter
        {dotted, ""},
        {fake::pathOf(m_devInst, 1), ""},            // the audio interface with its reference string
        {fake::pathOf(m_devInst, 1) + "\\x", "\\x"}, // the longer interface path wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handle file = open(c.name);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << lastError();
        EXPECT_EQ(subPathOf(file), c.subPath);
        // Each successful open appends to the driver's list, so the last entry belongs to this
        // case. It shows that the right device was reached, which the sub path alone would not.
        EXPECT_EQ(m_driver.opens().back(), (fake::Driver::Open{m_devInst, c.subPath}));
        EXPECT_TRUE(closeHandle(file));
    }
    EXPECT_EQ(m_driver.liveFiles.load(), 0);
}

TEST_F(DeviceIoTest, OpensThatReachNoServedDeviceFail) {
    // This driver answers for a second service, so its refusals do not touch the fixture's device.
    // No driver is registered for "fakeio-nodriver".
    fake::Driver refusing("fakeio-refuse");
    std::uint32_t unserved = fake::addDevice("fakeio-nodriver", {{kClass, ""}});
    std::uint32_t refused = fake::addDevice("fakeio-refuse", {{kClass, ""}});
    // The flag is read at each open, so it may be set after the device was added.
    refusing.refuseOpens = true;
    struct Case {
        std::string name;
        std::uint32_t disposition;
        std::uint32_t error;
    };
    const Case cases[] = {
        {m_path + "x", OPEN_EXISTING, ERROR_FILE_NOT_FOUND}, // the path must end or continue with '\'
        {m_path.substr(0, m_path.size() - 1), OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"\\\\?\\usb#vid_ffff&pid_ffff#1#{00000000-0000-0000-0000-000000000000}", OPEN_EXISTING,
         ERROR_FILE_NOT_FOUND},
        {fake::pathOf(unserved), OPEN_EXISTING, ERROR_FILE_NOT_FOUND}, // no driver loaded
        {fake::pathOf(refused), OPEN_EXISTING, ERROR_ACCESS_DENIED},   // the driver's own answer
        {m_path, 2 /* CREATE_ALWAYS */, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the error left by the previous case, so that a call which fails without setting
        // one cannot pass on a stale value.
        setLastError(0);
        EXPECT_EQ(createFile(c.name, kReadWrite, kShareBoth, c.disposition, 0), INVALID_HANDLE_VALUE);
        EXPECT_EQ(lastError(), c.error);
    }
    devices::surpriseRemove(unserved);
    devices::surpriseRemove(refused);
}

// Two opens of one name are compatible when each one's access is covered by the other's share
// mode. The table therefore varies both sides, because checking only the newcomer against the
// first open would miss half the conflicts.
TEST_F(DeviceIoTest, SharingIsCheckedPerName) {
    struct Case {
        std::uint32_t firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    // Third row: the first open reads and writes but shares only writing. The second asks for
    // writing, which is shared, and itself shares both, so it opens. In the fourth row the second
    // asks for reading and is refused.
    const Case cases[] = {
        {kReadWrite, kShareBoth, kReadWrite, kShareBoth, true},
        {kReadWrite, kShareBoth, kReadWrite, FILE_SHARE_WRITE,
         false}, // second does not share the first's read
        {kReadWrite, FILE_SHARE_WRITE, GENERIC_WRITE, kShareBoth, true},
        {kReadWrite, FILE_SHARE_WRITE, GENERIC_READ, kShareBoth, false}, // first does not share reading
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareBoth, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {0, 0, kReadWrite, 0, true}, // an open without access conflicts with nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                        << c.secondAccess << "/" << c.secondShare);
        Handle first = open(m_path, c.firstAccess, c.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        setLastError(0);
        Handle second = open(m_path, c.secondAccess, c.secondShare);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
        if (second == INVALID_HANDLE_VALUE)
            EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
        else
            closeHandle(second);
        // Has to happen before the next case, since a first open left behind would take part in
        // that case's check.
        closeHandle(first);
    }

    // Another name of the same device keeps its own account; closing frees the name again.
    Handle exclusive = open(m_path, kReadWrite, 0);
    Handle stream = open(m_path + "\\IO");
    EXPECT_NE(stream, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(m_path), INVALID_HANDLE_VALUE);
    closeHandle(exclusive);
    // Opens while the stream is still held, so it is the closing of the exclusive handle alone
    // that released the name.
    Handle again = open(m_path);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    closeHandle(again);
    closeHandle(stream);
}

TEST_F(DeviceIoTest, RequestsReturnWhatTheDriverGivesAndNeverWritePastTheBuffer) {
    Handle file = open(m_path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A value no request here returns, so the count checked below must have been written by the
    // call.
    std::uint32_t returned = 0xDEAD;

    // A record into a buffer with room to spare: exactly the record comes back.
    std::vector<std::uint8_t> out(64, kSentinel);
    // The vector has 64 bytes but the call is told 40. The 28-byte record leaves bytes 28 to 63
    // untouched, which covers both the unused room and the memory behind the stated size.
    ASSERT_TRUE(deviceIoControl(file, fake::kGetRecord, nullptr, 0, out.data(), 40, &returned, nullptr));
    EXPECT_EQ(returned, fake::kRecordSize);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 28, [](auto b) { return b == fake::kRecordByte; }));
    EXPECT_TRUE(allSentinel(out, 28));

    // A buffer one byte shorter than the record: failure, nothing written.
    out.assign(64, kSentinel);
    // Set again so that the 0 expected after the failure is seen to be stored by the call and not
    // left over.
    returned = 0xDEAD;
    EXPECT_FALSE(deviceIoControl(file, fake::kGetRecord, nullptr, 0, out.data(), 27, &returned, nullptr));
    EXPECT_EQ(lastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(allSentinel(out));

    // One buffer in and out, as a control request uses it.
    std::vector<std::uint8_t> both = {1, 2, 3, 4, 5, 6, 7, 8, kSentinel, kSentinel};
    // The echo driver copies nothing and only reports the smaller of the two lengths. The bytes
    // survive only if the shared buffer was carried in and back out correctly.
    ASSERT_TRUE(deviceIoControl(file, fake::kEcho, both.data(), 8, both.data(), 8, &returned, nullptr));
    EXPECT_EQ(returned, 8u);
    EXPECT_EQ(both, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, kSentinel, kSentinel}));

    // Values sent in the output buffer with an empty input buffer reach the driver.
    std::vector<std::uint8_t> sent = {9, 8, 7, 6, kSentinel};
    // The driver sees an input length of 0 and reports the output length, 4. The values come back
    // only if the caller's output buffer was handed to it with its contents.
    ASSERT_TRUE(deviceIoControl(file, fake::kEcho, nullptr, 0, sent.data(), 4, &returned, nullptr));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{9, 8, 7, 6, kSentinel}));

    // A driver that claims more than the buffer holds is cut to the buffer.
    out.assign(64, kSentinel);
    // With a length of 10 the driver fills 10 bytes and reports 110. The caller must be told 10,
    // and bytes 10 to 63 must stay as they were.
    ASSERT_TRUE(deviceIoControl(file, fake::kOverclaim, nullptr, 0, out.data(), 10, &returned, nullptr));
    EXPECT_EQ(returned, 10u);
    EXPECT_TRUE(allSentinel(out, 10));

    // This code matches no case in the fake driver, so the driver's own error is what comes back.
    // The handle has both read and write access, so the access bits in the code do not stop the
    // request earlier.
    EXPECT_FALSE(deviceIoControl(file, 0x22FFFC, nullptr, 0, out.data(), 10, &returned, nullptr));
    EXPECT_EQ(lastError(), ERROR_INVALID_FUNCTION);
    closeHandle(file);
}

TEST_F(DeviceIoTest, MalformedRequestsFailBeforeReachingTheDriver) {
    Handle file = open(m_path);
    Handle readOnly = open(m_path, GENERIC_READ, kShareBoth);
    // A live handle of another kind: the call has to check what the handle refers to, not just
    // that it exists.
    Handle event = createEvent(true, true);
    // Opened and closed after the other handles were created. Nothing creates a handle from here
    // to the end of the table, so the old value cannot have been reused for another object.
    Handle closed = open(m_path);
    closeHandle(closed);
    std::uint8_t out[32];
    std::uint32_t returned = 0;
    // Only its address is used, as a non-null overlapped argument.
    int overlapped = 0;
    struct Case {
        const char* name;
        Handle handle;
        std::uint32_t code;
        void* out;
        std::uint32_t outLen;
        std::uint32_t* returned;
        void* overlapped;
        std::uint32_t error;
    };
    // Each row spoils one thing in a request that would otherwise succeed, so the expected error
    // can be traced to that one argument.
    const Case cases[] = {
        {"event handle", event, fake::kGetRecord, out, 32, &returned, nullptr, ERROR_INVALID_HANDLE},
        {"closed handle", closed, fake::kGetRecord, out, 32, &returned, nullptr, ERROR_INVALID_HANDLE},
        {"invalid handle", INVALID_HANDLE_VALUE, fake::kGetRecord, out, 32, &returned, nullptr,
         ERROR_INVALID_HANDLE},
        {"no count", file, fake::kGetRecord, out, 32, nullptr, nullptr, ERROR_INVALID_PARAMETER},
        {"overlapped", file, fake::kGetRecord, out, 32, &returned, &overlapped, ERROR_INVALID_PARAMETER},
        {"null buffer with a size", file, fake::kGetRecord, nullptr, 32, &returned, nullptr,
         ERROR_INVALID_PARAMETER},
        {"write request on a read-only handle", readOnly, fake::kNeedsWrite, out, 32, &returned, nullptr,
         ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(std::begin(out), std::end(out), kSentinel);
        EXPECT_FALSE(
            deviceIoControl(c.handle, c.code, nullptr, 0, c.out, c.outLen, c.returned, c.overlapped));
        EXPECT_EQ(lastError(), c.error);
        EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](auto b) { return b == kSentinel; }));
    }
    // The same code succeeds on the read-write handle, which shows that the denial above came from
    // the handle's access and not from the request.
    EXPECT_TRUE(deviceIoControl(file, fake::kNeedsWrite, nullptr, 0, out, 4, &returned, nullptr));
    closeHandle(file);
    closeHandle(readOnly);
    closeHandle(event);
}

TEST_F(DeviceIoTest, FilesOfARemovedDeviceFailButStillClose) {
    Handle file = open(m_path);
    Handle stream = open(m_path + "\\IO");
    ASSERT_NE(stream, INVALID_HANDLE_VALUE);
    // Both handles are opened first, because after the removal the path can no longer be opened.
    ASSERT_TRUE(devices::surpriseRemove(m_devInst));
    EXPECT_EQ(m_driver.removed(), std::vector<std::uint32_t>{m_devInst});

    std::uint8_t out[32];
    std::fill(std::begin(out), std::end(out), kSentinel);
    std::uint32_t returned = 0;
    for (Handle h : {file, stream}) {
        EXPECT_FALSE(deviceIoControl(h, fake::kGetRecord, nullptr, 0, out, 32, &returned, nullptr));
        EXPECT_EQ(lastError(), ERROR_DEVICE_NOT_CONNECTED);
    }
    EXPECT_EQ(out[0], kSentinel);
    EXPECT_EQ(open(m_path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);

    // Removal cuts the files off from their device but does not destroy the driver's file objects.
    // They live until the handles are closed, which takes the count from 2 to 0.
    EXPECT_EQ(m_driver.liveFiles.load(), 2);
    EXPECT_TRUE(closeHandle(file));
    EXPECT_TRUE(closeHandle(stream));
    EXPECT_EQ(m_driver.liveFiles.load(), 0);
    EXPECT_FALSE(devices::surpriseRemove(m_devInst)); // already gone
}

TEST_F(DeviceIoTest, UnregisteringADriverClosesItsFiles) {
    std::uint32_t devInst = 0;
    Handle file = INVALID_HANDLE_VALUE;
    {
        // The inner scope ends the driver while the handle and the device outlive it.
        fake::Driver shortLived("fakeio-short");
        devInst = fake::addDevice("fakeio-short", {{kClass, ""}});
        file = open(fake::pathOf(devInst));
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(shortLived.liveFiles.load(), 1);
    } // the driver unregisters here; its file must be gone before it is
    std::uint8_t out[32];
    std::uint32_t returned = 0;
    // The handle is still a file handle, so the error is a disconnected device and not an invalid
    // handle, and closing it succeeds.
    EXPECT_FALSE(deviceIoControl(file, fake::kGetRecord, nullptr, 0, out, 32, &returned, nullptr));
    EXPECT_EQ(lastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_TRUE(closeHandle(file));
    // TearDown knows only the fixture's device, so this one has to be removed here.
    devices::surpriseRemove(devInst);
}
