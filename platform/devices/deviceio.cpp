#include "platform/devices/deviceio.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/devicefile.h"
#include "platform/devices/tree_internal.h"
#include "platform/files/file_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

using devices::DeviceFile;

namespace {

constexpr std::uint32_t GENERIC_ALL = 0x10000000;

bool wantsRead(std::uint32_t access) {
    return access & (GENERIC_READ | GENERIC_ALL);
}
bool wantsWrite(std::uint32_t access) {
    return access & (GENERIC_WRITE | GENERIC_ALL);
}

// The accesses and sharing of the open files of each name.
class ShareTable {
public:
    // False when the new open conflicts with one already there; else `id` identifies the slot.
    bool reserve(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint64_t& id) {
        std::lock_guard lock(m_mutex);
        auto& slots = m_slots[name];
        for (auto& slot : slots) {
            if (conflicts(slot, access, share))
                return false;
        }
        id = m_nextId++;
        slots.push_back({id, access, share});
        return true;
    }

    void release(const std::string& name, std::uint64_t id) {
        std::lock_guard lock(m_mutex);
        auto it = m_slots.find(name);
        if (it == m_slots.end())
            return;
        std::erase_if(it->second, [id](const Slot& slot) { return slot.id == id; });
        if (it->second.empty())
            m_slots.erase(it);
    }

private:
    struct Slot {
        std::uint64_t id;
        std::uint32_t access;
        std::uint32_t share;
    };

    static bool conflicts(const Slot& open, std::uint32_t access, std::uint32_t share) {
        // Opens without read or write access neither count nor are counted, as on Windows.
        if (!wantsRead(access) && !wantsWrite(access))
            return false;
        if (!wantsRead(open.access) && !wantsWrite(open.access))
            return false;
        if (wantsRead(access) && !(open.share & FILE_SHARE_READ))
            return true;
        if (wantsWrite(access) && !(open.share & FILE_SHARE_WRITE))
            return true;
        if (wantsRead(open.access) && !(share & FILE_SHARE_READ))
            return true;
        return wantsWrite(open.access) && !(share & FILE_SHARE_WRITE);
    }

    std::mutex m_mutex;
    std::map<std::string, std::vector<Slot>> m_slots;
    std::uint64_t m_nextId = 1;
};

ShareTable& shares() {
    static ShareTable* instance = new ShareTable; // never destroyed: files close during exit
    return *instance;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Handle fail(std::uint32_t error) {
    setLastError(error);
    return INVALID_HANDLE_VALUE;
}

bool failRequest(std::uint32_t error) {
    setLastError(error);
    return false;
}

// Bits 14-15 of a request code: the access the handle must have been opened with.
bool accessAllows(std::uint32_t code, std::uint32_t access) {
    std::uint32_t required = (code >> 14) & 3;
    if ((required & 1) && !wantsRead(access))
        return false;
    return !((required & 2) && !wantsWrite(access));
}

bool isDeviceName(const std::string& name) {
    return name.size() >= 4 && name[0] == '\\' && name[1] == '\\' && (name[2] == '?' || name[2] == '.') &&
           name[3] == '\\';
}

} // namespace

Handle createFile(const std::string& name, std::uint32_t access, std::uint32_t share,
                  std::uint32_t disposition, std::uint32_t attributes) {
    if (!isDeviceName(name))
        return files::openFile(name, access, share, disposition, attributes);
    devices::startKernel();
    if (disposition != OPEN_EXISTING)
        return fail(ERROR_INVALID_PARAMETER);
    auto match = devices::matchDevicePath(name);
    if (!match)
        match = devices::matchKernelLink(name);
    if (!match)
        return fail(ERROR_FILE_NOT_FOUND);

    std::string shareName = lowerCase(name);
    std::uint64_t slot = 0;
    if (!shares().reserve(shareName, access, share, slot))
        return fail(ERROR_SHARING_VIOLATION);
    auto releaseSlot = [shareName, slot] { shares().release(shareName, slot); };

    std::uint32_t error = ERROR_SUCCESS;
    auto driverFile = devices::openOnDriver(match->service, match->devInst, match->subPath, error);
    if (!driverFile) {
        releaseSlot();
        return fail(error);
    }
    auto file = std::make_shared<DeviceFile>(access, match->present, std::move(driverFile), releaseSlot);
    if (!devices::trackDriverFile(match->service, file))
        return fail(ERROR_FILE_NOT_FOUND);
    Handle handle = insertHandle(file);
    if (handle == 0)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

bool deviceIoControl(Handle device, std::uint32_t code, const void* in, std::uint32_t inLen, void* out,
                     std::uint32_t outLen, std::uint32_t* returned, void* overlapped) {
    if (!returned || overlapped)
        return failRequest(ERROR_INVALID_PARAMETER);
    *returned = 0;
    if ((!in && inLen) || (!out && outLen))
        return failRequest(ERROR_INVALID_PARAMETER);
    auto file = lookupHandleAs<DeviceFile>(device);
    if (!file)
        return failRequest(ERROR_INVALID_HANDLE);
    auto driverFile = file->driverFile();
    if (!driverFile || (!file->devicePresent() && !driverFile->servesAfterRemoval()))
        return failRequest(ERROR_DEVICE_NOT_CONNECTED);
    if (!accessAllows(code, file->access()))
        return failRequest(ERROR_ACCESS_DENIED);

    // One system buffer for both directions, as buffered I/O has it: the driver can neither see
    // past the caller's buffers nor write past them. The kernel audio driver's callers send their
    // values in the output buffer with an empty input buffer, so the driver sees the output
    // buffer's contents too, with the input laid over them.
    std::vector<std::uint8_t> buffer(std::max(inLen, outLen));
    if (outLen)
        std::memcpy(buffer.data(), out, outLen);
    if (inLen)
        std::memcpy(buffer.data(), in, inLen);
    std::uint32_t produced = 0;
    std::uint32_t status = driverFile->ioctl(code, buffer.data(), inLen, buffer.data(), outLen, produced);
    if (status != ERROR_SUCCESS)
        return failRequest(status);
    produced = std::min(produced, outLen);
    if (produced)
        std::memcpy(out, buffer.data(), produced);
    *returned = produced;
    return true;
}

} // namespace platform
