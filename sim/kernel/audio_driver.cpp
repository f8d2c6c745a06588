/*
 * Puts simulated devices into and out of the device tree and answers the opens and requests that
 * programs make on them. Plugging builds a SimDevice from the catalogue, adds its node, then
 * enters it under its number in a mutex-guarded map, which opens, lookups and unplugging consult.
 * While the node is still being added the number is unknown, so a thread-local pointer stands in
 * for the missing entry. The map and the open files share ownership, so erasing an entry does not
 * destroy a device that a file still holds.
 */
#include "sim/kernel/audio_driver.h"

#include "platform/base/winerror.h"
#include "platform/devices/devicetree.h"
#include "platform/devices/driver.h"
#include "platform/kzaudio/kzaudio.h"
#include "sim/kernel/endpoints.h"
#include "sim/usb/usb_bus.h"
#include "sim/world/world_link.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <strings.h>

namespace sim {

using namespace platform;

namespace {

// The device being plugged on this thread: arrival handlers run on the plugging thread inside
// addDevice, before its number is known, and may already open the device.
thread_local std::shared_ptr<SimDevice> t_plugging;

class ControlFile final : public devices::DriverFile {
public:
    explicit ControlFile(std::shared_ptr<SimDevice> device) : m_device(std::move(device)) {}
    // The input pointer is dropped and only its length is passed on, so the device works on the
    // out buffer alone.
    uint32_t ioctl(uint32_t code, const void*, uint32_t inLen, void* out, uint32_t outLen,
                   uint32_t& returned) override {
        return m_device->controlRequest(code, static_cast<uint8_t*>(out), inLen, outLen, returned);
    }

private:
    std::shared_ptr<SimDevice> m_device;
};

class StreamFile final : public devices::DriverFile {
public:
    explicit StreamFile(std::shared_ptr<SimDevice> device) : m_device(std::move(device)) {}
    // The device gets the same pointer here that streamRequest received, so it can match the close
    // to the stream. m_device is still valid, since members are destroyed after the destructor
    // body.
    ~StreamFile() override { m_device->streamFileClosed(this); }
    uint32_t ioctl(uint32_t code, const void*, uint32_t inLen, void* out, uint32_t outLen,
                   uint32_t& returned) override {
        return m_device->streamRequest(code, static_cast<uint8_t*>(out), inLen, outLen, returned, this);
    }

private:
    std::shared_ptr<SimDevice> m_device;
};

class AudioDriver final : public devices::DeviceDriver {
public:
    std::unique_ptr<devices::DriverFile> open(uint32_t devInst, const std::string& subPath,
                                              uint32_t& error) override {
        auto device = find(devInst);
        // A miss while this thread is plugging means an arrival handler opened the node before
        // addDevice returned its number. Entering the device here lets later opens and lookups
        // find it by number at once.
        if (!device && t_plugging) {
            add(devInst, t_plugging);
            device = t_plugging;
        }
        // A device in firmware-update mode has no files here and fails like an unknown number.
        if (!device || device->personality().isFirmwareUpdate()) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        if (subPath.empty())
            return std::make_unique<ControlFile>(device);
        if (strcasecmp(subPath.c_str(), "\\IO") == 0)
            return std::make_unique<StreamFile>(device);
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }

    // After unplugDevice the entry is already gone and this call does nothing.
    void deviceRemoved(uint32_t devInst) override { remove(devInst); }

    // The device leaves the driver's list; its open files keep it until they close.
    void remove(uint32_t devInst) {
        std::shared_ptr<SimDevice> device;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_devices.find(devInst);
            if (it == m_devices.end())
                return;
            // The entry is moved out under the lock, but unplug runs after its release. The mutex
            // is not recursive, so anything unplug sets off on this thread that calls find or add
            // would otherwise deadlock.
            device = std::move(it->second);
            m_devices.erase(it);
        }
        device->unplug();
    }

    // Entering a number again replaces its entry. plug does so with the same pointer when an
    // arrival handler's open has already added the device.
    void add(uint32_t devInst, std::shared_ptr<SimDevice> device) {
        std::lock_guard lock(m_mutex);
        m_devices[devInst] = std::move(device);
    }

    std::shared_ptr<SimDevice> find(uint32_t devInst) {
        std::lock_guard lock(m_mutex);
        auto it = m_devices.find(devInst);
        return it == m_devices.end() ? nullptr : it->second;
    }

private:
    std::mutex m_mutex;
    std::map<uint32_t, std::shared_ptr<SimDevice>> m_devices;
};

AudioDriver& driver() {
    static AudioDriver* instance = new AudioDriver; // lives as long as its registration: the process
    return *instance;
}

} // namespace

devices::DeviceDescription describeDevice(const Product& product, const Personality& personality) {
    char hardwareId[32];
    // With four-digit ids the text takes 21 characters and a terminator, which fits the 32 bytes.
    std::snprintf(hardwareId, sizeof hardwareId, "USB\\VID_%04X&PID_%04X", product.vendorId,
                  personality.productId);
    devices::DeviceDescription d;
    d.hardwareId = hardwareId;
    d.friendlyName = product.friendlyName;
    d.description = product.productName;
    // The driver, and with it the setup class, comes from the machine's installed INF files.
    d.interfaces = {{kzaudio::GUID_DEVINTERFACE_USB_DEVICE, "", false}};
    if (personality.isFirmwareUpdate())
        return d;
    // Inserting at the front gives the order control, audio, USB device. The endpoints then go in
    // before the last element, so the USB device interface stays at the end.
    d.interfaces.insert(d.interfaces.begin(), {{kzaudio::GUID_DEVINTERFACE_KZAUDIO, "", true},
                                               {kzaudio::KSCATEGORY_AUDIO, "wave", true}});
    auto endpoints = endpointInterfaces(product, personality);
    d.interfaces.insert(d.interfaces.end() - 1, endpoints.begin(), endpoints.end());
    return d;
}

namespace {

ErrorOr<uint32_t> plug(std::string_view productName, int mode, const PlugOptions& options) {
    attachAudioDriver();
    const Product* product = findProduct(productName);
    if (!product)
        return Error("no product named " + std::string(productName));
    const Personality* personality = findPersonality(*product, mode);
    if (!personality)
        return Error(std::string(productName) + " has no mode " + std::to_string(mode));
    auto device = std::make_shared<SimDevice>(*product, *personality);
    if (options.state)
        device->loadState(*options.state);
    device->setStateLink(options.link);
    // This must be set before addDevice, whose arrival handlers may open the device on this
    // thread.
    t_plugging = device;
    // The empty error is only a placeholder. The variable is declared outside the block so that
    // the result outlives the UsbPlugScope.
    ErrorOr<uint32_t> devInst = Error("");
    {
        UsbPlugScope onTheBus(device); // a kernel-mode driver's stack is built over it as it arrives
        devInst = devices::addDevice(describeDevice(*product, *personality), options.devInst);
    }
    // Cleared before the result is checked, so a failed plug leaves no device behind for later
    // opens on this thread.
    t_plugging.reset();
    if (devInst.isError())
        return devInst.releaseError();
    driver().add(devInst.value(), device);
    return devInst.value();
}

} // namespace

void attachAudioDriver() {
    // Every plug comes through here, so registration has to happen once however many devices or
    // threads there are.
    static std::once_flag once;
    std::call_once(once, [] {
        devices::registerDriver(kAudioDriverService, &driver());
        attachUsbBus();
    });
}

ErrorOr<uint32_t> plugDevice(std::string_view product, int mode) {
    return plug(product, mode, PlugOptions{});
}

ErrorOr<uint32_t> plugDevice(std::string_view product, int mode, const DeviceState& state) {
    return plug(product, mode, PlugOptions{&state, 0, nullptr});
}

ErrorOr<uint32_t> plugDevice(std::string_view product, int mode, const PlugOptions& options) {
    return plug(product, mode, options);
}

bool unplugDevice(uint32_t devInst) {
    // The three steps run in this order: the driver's entry goes first, so new lookups fail, then
    // the bus, then the tree. The result is the tree's alone.
    driver().remove(devInst); // devices of other services never reach deviceRemoved
    usbDeviceGone(devInst);   // transfers under way fail before the stack hears of the removal
    return devices::surpriseRemove(devInst);
}

// A pointer obtained before the unplug stays valid for its holder, though the lookup now gives
// null.
std::shared_ptr<SimDevice> pluggedDevice(uint32_t devInst) {
    return driver().find(devInst);
}

} // namespace sim

namespace {

void plugDevicesFromEnvironment() {
    const char* list = std::getenv("ARCUS12_SIM_DEVICES");
    if (!list)
        return;
    std::stringstream items(list);
    std::string item;
    // "arcus12:5,tarvo4" plugs arcus12 in mode 5 and tarvo4 in mode 0, the default without a
    // colon. atoi also gives 0 for text that is no number. A failed item is skipped without a
    // message and the rest are still plugged.
    while (std::getline(items, item, ',')) {
        auto colon = item.find(':');
        int mode = colon == std::string::npos ? 0 : std::atoi(item.c_str() + colon + 1);
        (void)sim::plugDevice(item.substr(0, colon), mode);
    }
}

} // namespace

// Default visibility keeps the symbol exported even when the library is built with hidden symbols.
// The driver is registered before the world starts, and the environment list is used only if start
// returns false.
extern "C" __attribute__((visibility("default"))) void arcusSimAttach() {
    sim::attachAudioDriver();
    if (!sim::world::start())
        plugDevicesFromEnvironment();
}
