/*
 * Registers a kernel driver by creating its key under the services branch and writing four values
 * into it. The status of each write decides whether the next one runs, and the first failure
 * becomes the returned error.
 */
#include "platform/services/services.h"

#include "platform/registry/registry.h"

namespace platform {

namespace {

constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";

Error failed(const std::string& name, registry::Status status) {
    return Error("cannot write the service entry of " + name + " (error " + std::to_string(status) +
                 "): " + registry::lastErrorText());
}

} // namespace

ErrorOr<void> createKernelDriverService(const std::string& name, const std::string& imagePath,
                                        std::uint32_t start) {
    registry::Key key = nullptr;
    if (auto s = registry::createKey(registry::HKEY_LOCAL_MACHINE, kServicesKey + name, &key);
        s != registry::kSuccess)
        return failed(name, s);
    // Named variables because setValue takes the address of the data, which a constant lacks.
    const std::uint32_t type = SERVICE_KERNEL_DRIVER, errorControl = SERVICE_ERROR_NORMAL;
    // There is no rollback: when a later write fails, the key and the values already written
    // remain.
    registry::Status s = registry::setValue(key, "Type", registry::ValueType::Dword, &type, sizeof type);
    if (s == registry::kSuccess)
        s = registry::setValue(key, "Start", registry::ValueType::Dword, &start, sizeof start);
    if (s == registry::kSuccess)
        s = registry::setValue(key, "ErrorControl", registry::ValueType::Dword, &errorControl,
                               sizeof errorControl);
    // The size counts the terminating zero as part of the string: a path of 27 characters is
    // stored as 28 bytes.
    if (s == registry::kSuccess)
        s = registry::setValue(key, "ImagePath", registry::ValueType::ExpandSz, imagePath.c_str(),
                               std::uint32_t(imagePath.size() + 1));
    // Reached after success and failure alike, so the key opened above is not leaked.
    registry::closeKey(key);
    if (s != registry::kSuccess)
        return failed(name, s);
    return {};
}

} // namespace platform
