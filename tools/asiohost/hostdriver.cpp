/*
 * Lists the ASIO drivers in the registry and holds one of them as a live COM object for the tool's
 * commands. registeredDrivers turns the subkeys into entries, HostDriver::open picks one, and
 * createDriver makes and initialises the object from the entry's CLSID text. HostDriver keeps the
 * entry beside its one reference, so reload can run createDriver again without another search. The
 * destructor releases that reference before it asks COM to unload the library.
 */
#include "tools/asiohost/hostdriver.h"

#include "tools/asiohost/messagepump.h"

#include "platform/com/activation.h"
#include "platform/registry/registry.h"

#include <cctype>
#include <cstdio>

using namespace platform;
using namespace platform::registry;

namespace asiohost {

namespace {

constexpr const char* kAsioKey = "SOFTWARE\\ASIO";

// Empty when the value cannot be read or is not a plain string. The size offered is one less than
// the buffer, so the last zero stays and ends the text even if the stored data has no NUL.
std::string readString(Key key, const char* name) {
    char data[512] = {};
    uint32_t size = sizeof data - 1;
    ValueType type = ValueType::None;
    if (queryValue(key, name, &type, data, &size) != kSuccess || type != ValueType::Sz)
        return {};
    return data;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string hresultText(HRESULT result) {
    char text[16];
    // The cast prints a negative HRESULT as its bit pattern: -2147221164 becomes 0x80040154.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

// A new driver object of `entry`'s class, initialised; one reference for the caller.
ErrorOr<IASIO*> createDriver(const DriverEntry& entry) {
    auto clsid = parseGuid(entry.clsidText);
    if (!clsid)
        return Error("the driver \"" + entry.keyName + "\" has no valid CLSID (\"" + entry.clsidText + "\")");

    // Hosts ask for the class identifier itself as the interface.
    IASIO* asio = nullptr;
    HRESULT result = coCreateInstance(*clsid, nullptr, *clsid, reinterpret_cast<void**>(&asio));
    if (failed(result) || !asio)
        return Error("cannot create the driver \"" + entry.keyName + "\" " + entry.clsidText + ": error " +
                     hresultText(result));
    // Hosts pass their main window: the driver's dialogs hang from it.
    if (asio->init(reinterpret_cast<void*>(hostWindow())) != ASIOTrue) {
        char text[128] = {};
        // The driver's own message has to be fetched before Release, which may destroy the object.
        asio->getErrorMessage(text);
        asio->Release();
        return Error("the driver \"" + entry.keyName + "\" failed to initialise: " + text);
    }
    return asio;
}

} // namespace

std::vector<DriverEntry> registeredDrivers() {
    std::vector<DriverEntry> drivers;
    Key asio = nullptr;
    if (openKey(HKEY_LOCAL_MACHINE, kAsioKey, &asio) != kSuccess)
        return drivers;
    char name[512];
    for (uint32_t index = 0;; ++index) {
        // enumKey gets the size by address, so it is set to the full buffer again for each key.
        uint32_t size = sizeof name;
        if (enumKey(asio, index, name, &size) != kSuccess)
            break;
        Key driver = nullptr;
        if (openKey(asio, name, &driver) != kSuccess)
            continue;
        drivers.push_back({name, readString(driver, "CLSID"), readString(driver, "Description")});
        closeKey(driver);
    }
    closeKey(asio);
    return drivers;
}

ErrorOr<std::unique_ptr<HostDriver>> HostDriver::open(const std::string& name) {
    auto drivers = registeredDrivers();
    if (drivers.empty())
        return Error("no ASIO driver is registered (HKLM\\SOFTWARE\\ASIO has no entries)");
    const DriverEntry* entry = nullptr;
    // The first match wins. entry points into drivers, which must stay unchanged until HostDriver
    // has copied the entry.
    for (const auto& driver : drivers)
        if (name.empty() || sameIgnoringCase(driver.keyName, name)) {
            entry = &driver;
            break;
        }
    if (!entry)
        return Error("no ASIO driver named \"" + name + "\" is registered");
    auto created = createDriver(*entry);
    if (created.isError()) {
        // No HostDriver exists here whose destructor would do this.
        coFreeUnusedLibraries();
        return created.releaseError();
    }
    return std::unique_ptr<HostDriver>(new HostDriver(*entry, created.value()));
}

ErrorOr<void> HostDriver::reload() {
    if (m_asio)
        m_asio->Release();
    // Cleared before the attempt, because TRY returns early on an error and loaded() and the
    // destructor would then see the released pointer.
    m_asio = nullptr;
    m_asio = TRY(createDriver(m_entry));
    return {};
}

HostDriver::~HostDriver() {
    if (m_asio)
        m_asio->Release();
    coFreeUnusedLibraries();
}

} // namespace asiohost
