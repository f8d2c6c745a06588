/*
 * Builds one simulated USB audio device from the parts its product family and mode call for, and
 * lets tests, USB transfers and saved states change it. m_core is the view of these parts that the
 * request code works from, so syncCore must run whenever the mixer, the property store or the
 * layout name changes. m_mutex guards the device's state, and m_link is called without holding it.
 * saveState and loadState carry the lasting part between programs; a running stream is not in it.
 */
#include "sim/kernel/sim_device.h"

#include "platform/kernel/event.h"
#include "sim/arcus/block_fields.h"
#include "sim/kernel/descriptor_block.h"

#include <utility>

namespace sim {

using namespace kzaudio;
using platform::Error;
using platform::ErrorOr;

namespace {

const FirmwareVersion kShippedFirmware{flash::kShippedVersion, flash::kShippedName};

void encodeRaw(const UsbDescriptors& raw, DescriptorBlock& block) {
    std::vector<std::span<const uint8_t>> configurations(raw.configurations.begin(),
                                                         raw.configurations.end());
    encodeDescriptorBlock(raw.device, configurations, block);
}

DeviceFormat formatOf(const DefaultFormat& d) {
    // Filled by position, so the order must match DeviceFormat's members; swapped channels and
    // bits would still compile.
    return DeviceFormat{d.rate,           d.inputChannels, d.inputBits,
                        d.outputChannels, d.outputBits,    d.configuration};
}

} // namespace

SimDevice::SimDevice(const Product& product, const Personality& personality)
    : m_product(product), m_personality(personality), m_raw(descriptorsOf(product, personality)),
      m_descriptorBlock(std::make_unique<DescriptorBlock>()),
      m_flash(personality.productId == 0x11FF ? FlashDevice::blank()
                                              : FlashDevice::withFirmware(kShippedFirmware)),
      m_engine([](uint32_t event) { platform::setEvent(event); }) {
    encodeRaw(m_raw, *m_descriptorBlock);
    // These pointers borrow the strings and the descriptor block, which must stay in place while
    // m_core is in use.
    m_core.deviceName = m_product.deviceName.c_str();
    m_core.productName = m_product.productName.c_str();
    m_core.descriptors = m_descriptorBlock.get();
    m_core.format = formatOf(defaultFormatOf(personality));
    bool audioMode = !personality.isFirmwareUpdate();
    // The firmware-update mode has no block, but keeps the name for the way back.
    m_blockLayout = product.family == Family::Arcus ? kOwnLayout : kNoLayout;
    if (product.family == Family::Arcus && audioMode) {
        // The mixer has to exist before the property store, which is built on a reference to it.
        useLayout(kOwnLayout, *sim::blockLayout(kOwnLayout, personality.mode));
        m_properties = std::make_unique<PropertyStore>(*m_mixer);
    }
    if (product.family == Family::TarvoUnit4 || product.family == Family::TarvoUnit5)
        m_tarvo = std::make_unique<TarvoHardware>(product.family == Family::TarvoUnit4 ? 4 : 5);
    if (product.family == Family::Quillen)
        m_quillen = std::make_unique<QuillenHardware>();
    // Needed even after useLayout has done it, because the property store was made later, and
    // other families have not called it at all.
    syncCore();
}

// Call with m_mutex held once the device is shared. answersBlock is stored as a value here, so
// m_core would keep a stale answer without this call.
void SimDevice::syncCore() {
    m_core.mixer = m_mixer.get();
    m_core.answersBlock = answersBlock();
    m_core.properties = m_properties.get();
}

SimDevice::~SimDevice() {
    // The pacer's ticks call into the engine, so they end first.
    m_pacer.stop();
    m_engine.stop();
}

std::optional<std::vector<uint8_t>> SimDevice::usbStringDescriptor(uint8_t index) const {
    std::u16string text;
    if (index == 0)
        text = u"\u0409"; // English (United States)
    else if (index == 1)
        text = m_product.family == Family::Arcus ? u"Veltrona Electronic GmbH" : u"USB Audio";
    else if (index == 2)
        text = std::u16string(m_product.productName.begin(), m_product.productName.end());
    else
        return std::nullopt;
    // The header is the total length in bytes and type 3. Index 0 gives 04 03 09 04; a text of 9
    // characters gives a length of 20. The length is a single byte, so up to 126 characters fit.
    std::vector<uint8_t> d{uint8_t(2 + 2 * text.size()), 3};
    for (char16_t c : text) {
        // UTF-16 with the low byte first, as USB strings are sent.
        d.push_back(uint8_t(c));
        d.push_back(uint8_t(c >> 8));
    }
    return d;
}

namespace {

// The transfers that make up an update: staging loads and program commands.
bool updatesFlash(uint8_t request, uint16_t value) {
    // A transfer without the guard word does not take the flash for its sender, though it still
    // reaches m_flash.
    return value == flash::kFlashGuardWord &&
           (request == flash::kLoadRequest || request == flash::kProgramRequest);
}

} // namespace

bool SimDevice::usbVendorOut(uint8_t request, uint16_t value, uint16_t index, std::span<const uint8_t> data) {
    // Answers as a status, 0 for success, because the link's serve works with those; the last line
    // turns it back into a bool.
    auto serve = [&]() -> uint32_t {
        std::lock_guard lock(m_mutex);
        if (!m_present || !m_personality.isFirmwareUpdate())
            return 1;
        // The holder is settled before the flash sees the transfer, so a program that is refused
        // changes neither staging buffer nor flash.
        if (updatesFlash(request, value) &&
            !takeFlash(m_flashHolder, platform::currentProcess(), flashClockMs()))
            return 1;
        return m_flash.vendorOut(request, value, index, data) ? 0 : 1;
    };
    return (m_link ? m_link->serve(*this, true, serve) : serve()) == 0;
}

std::optional<size_t> SimDevice::usbVendorIn(uint8_t request, uint16_t value, uint16_t index,
                                             std::span<uint8_t> out) {
    // The callback can only return a status, so the byte count leaves through this variable. It
    // stays empty when the device is unplugged or in an audio mode.
    std::optional<size_t> result;
    auto serve = [&]() -> uint32_t {
        std::lock_guard lock(m_mutex);
        if (m_present && m_personality.isFirmwareUpdate())
            result = m_flash.vendorIn(request, value, index, out);
        return result ? 0 : 1;
    };
    m_link ? m_link->serve(*this, false, serve) : serve();
    return result;
}

void SimDevice::setDriverVersion(uint32_t version) {
    std::lock_guard lock(m_mutex);
    m_core.driverVersion = version;
}

void SimDevice::setLatencyFrames(uint32_t frames) {
    std::lock_guard lock(m_mutex);
    // Kept here as well as in the engine, since saveState reads it from the member.
    m_latencyFrames = frames;
    m_engine.setLatencyFrames(frames);
}

void SimDevice::setInputSignal(InputSignal signal) {
    std::lock_guard lock(m_mutex);
    m_inputSignal = signal;
    m_engine.setInputSignal(signal);
}

DeviceInfo SimDevice::info() const {
    std::lock_guard lock(m_mutex);
    return deviceInfoOf(m_core);
}

bool SimDevice::streaming() const {
    std::lock_guard lock(m_mutex);
    return m_core.streaming;
}

bool SimDevice::hasMixer() const {
    std::lock_guard lock(m_mutex);
    // Asks answersBlock rather than testing m_mixer, because choosing kNoLayout leaves the mixer
    // object in place.
    return answersBlock();
}

HardwareBlock SimDevice::hardwareBlock() const {
    std::lock_guard lock(m_mutex);
    return answersBlock() ? m_mixer->block() : HardwareBlock{};
}

// The mixer object stays where it is once made: the property store holds on to it.
void SimDevice::useLayout(const std::string& name, const BlockLayout& layout) {
    // Assigning replaces the whole content, so field values and a restart rule set earlier give
    // way to the layout's.
    if (m_mixer)
        *m_mixer = ArcusMixer(layout);
    else
        m_mixer = std::make_unique<ArcusMixer>(layout);
    m_blockLayout = name;
    syncCore();
}

ErrorOr<void> SimDevice::setBlockLayout(const std::string& name) {
    if (!isBlockLayoutName(name))
        return Error("no block layout \"" + name + "\"; the layouts are " + blockLayoutNames());
    std::lock_guard lock(m_mutex);
    if (m_personality.isFirmwareUpdate())
        return Error("the firmware-update mode has no hardware block");
    if (name == kOwnLayout && m_product.family != Family::Arcus)
        return Error(m_product.shortName + " has no hardware block of its own");
    // Only the name changes; the mixer stays because the property store still refers to it. Naming
    // another layout later fills it afresh.
    if (name == kNoLayout) {
        m_blockLayout = name;
        syncCore();
    } else
        useLayout(name, *sim::blockLayout(name, m_personality.mode));
    return {};
}

std::string SimDevice::blockLayout() const {
    std::lock_guard lock(m_mutex);
    return m_blockLayout;
}

ErrorOr<void> SimDevice::setBlockField(const std::string& name, const std::string& value) {
    std::lock_guard lock(m_mutex);
    if (!answersBlock())
        return Error(m_product.shortName + " has no hardware block");
    // The edit is made on a copy, so an unknown name or a bad value returns from TRY with the
    // mixer unchanged.
    HardwareBlock block = m_mixer->block();
    TRY(sim::setBlockField(block, name, value));
    m_mixer->restore(block);
    return {};
}

bool SimDevice::changeBlock(const std::function<void(HardwareBlock&)>& change) {
    std::lock_guard lock(m_mutex);
    if (!answersBlock())
        return false;
    HardwareBlock block = m_mixer->block();
    // The callback runs with m_mutex held, so it should touch nothing but the block it is given.
    change(block);
    // Names and ranges too: the block is the device's to say.
    *m_mixer = ArcusMixer(BlockLayout{block, m_mixer->restartRule()});
    return true;
}

void SimDevice::setRestartRule(RestartRule rule) {
    std::lock_guard lock(m_mutex);
    // Without a mixer the rule is dropped silently.
    if (m_mixer)
        m_mixer->setRestartRule(rule);
}

void SimDevice::failBlockReads(uint32_t count) {
    std::lock_guard lock(m_mutex);
    // Replaces the count rather than adding to it: 3 and then 1 leaves one failure, and 0 cancels
    // them.
    m_blockReadFailures = count;
}

std::vector<RequestRecord> SimDevice::requestLog() const {
    std::lock_guard lock(m_mutex);
    return m_requestLog.records();
}

void SimDevice::clearRequestLog() {
    std::lock_guard lock(m_mutex);
    m_requestLog.clear();
}

PropertyValues SimDevice::properties() const {
    std::lock_guard lock(m_mutex);
    return m_properties ? m_properties->values() : PropertyValues{};
}

std::vector<PropertyRecord> SimDevice::propertyLog() const {
    std::lock_guard lock(m_mutex);
    return m_propertyLog.records();
}

void SimDevice::clearPropertyLog() {
    std::lock_guard lock(m_mutex);
    m_propertyLog.clear();
}

void SimDevice::failNextProperty(uint32_t code, uint32_t index) {
    std::lock_guard lock(m_mutex);
    // One failure is held at a time, so a second call replaces one not yet used.
    m_propertyLog.failNext(code, index);
}

void SimDevice::stopStreaming() {
    // The pacer is stopped first so that no tick runs on an area the library may free.
    m_pacer.stop();
    m_engine.stop();
    m_core.streaming = false;
}

void SimDevice::streamFileClosed(const void* file) {
    {
        std::lock_guard lock(m_mutex);
        // Closing a file that does not own the stream must not end it.
        if (!m_core.streaming || m_streamOwner != file)
            return;
        stopStreaming();
    }
    releaseClaim();
}

void SimDevice::unplug() {
    bool wasStreaming = false;
    {
        std::lock_guard lock(m_mutex);
        m_present = false;
        m_pacer.stop();
        m_engine.unplug();
        // Notes whether a stream was running while the lock is still held, so that the claim can
        // be given back after it is released.
        wasStreaming = std::exchange(m_core.streaming, false);
    }
    if (wasStreaming)
        releaseClaim();
}

void SimDevice::releaseClaim() {
    // The exchange lets just one caller release the claim, even when an unplug and a file's
    // closing meet.
    if (m_link && m_claimed.exchange(false))
        m_link->releaseStreaming(m_engine.glitches());
}

void SimDevice::reportGlitches() {
    // Reads the flag without m_mutex; a device that holds no claim has nothing to report.
    if (m_link && m_claimed.load())
        m_link->reportGlitches(m_engine.glitches());
}

DeviceState SimDevice::saveState(DeviceState kept) const {
    std::lock_guard lock(m_mutex);
    // Starts from the earlier state so that parts this mode lacks are carried along. In the
    // firmware-update mode, for example, there is no mixer or property store, and their saved
    // values pass through unchanged.
    DeviceState s = std::move(kept);
    s.product = m_product.shortName;
    s.mode = m_personality.mode;
    s.flash = m_flash.flashBytes();
    s.eeprom = m_flash.eeprom();
    s.staging = m_flash.staging();
    s.flashHolder = m_flashHolder;
    if (m_properties)
        s.properties = m_properties->values();
    if (m_mixer) {
        s.mixer = m_mixer->block();
        s.blockRestart = uint32_t(m_mixer->restartRule());
    }
    s.blockLayout = m_blockLayout;
    s.blockReadFailures = m_blockReadFailures;
    if (m_quillen)
        s.quillen = m_quillen->state();
    if (m_tarvo) {
        s.tarvoRegisters = m_tarvo->registers();
        s.tarvoBitRegisters = {m_tarvo->bitRegister(0), m_tarvo->bitRegister(1)};
        s.tarvoModes = m_tarvo->modes();
    }
    s.driverVersion = m_core.driverVersion;
    s.latencyFrames = m_latencyFrames;
    s.inputSignal = m_inputSignal == InputSignal::TestSignal ? 1 : 0;
    s.requestLog = m_requestLog.records();
    // Saved beside the records because a cleared log has none to count on from: after 12 records
    // and a clear, the next is still 13.
    s.requestLogNext = m_requestLog.next();
    return s;
}

// A layout chosen for the device comes with it; its values too unless they were saved in another
// mode (restore keeps the layout's shape either way).
void SimDevice::loadBlock(const DeviceState& s) {
    m_blockReadFailures = s.blockReadFailures;
    // An empty name comes from a snapshot older than layouts and leaves the current layout alone.
    if (!s.blockLayout.empty() && s.blockLayout != m_blockLayout) {
        auto layout = sim::blockLayout(s.blockLayout, m_personality.mode);
        if (layout && !m_personality.isFirmwareUpdate())
            useLayout(s.blockLayout, *layout);
        m_blockLayout = s.blockLayout; // kept in the firmware-update mode for the way back
        syncCore();
    }
    if (!m_mixer)
        return;
    // Values from another mode may belong to a block of another shape, so the layout's own stay.
    if (s.mode == m_personality.mode)
        m_mixer->restore(s.mixer);
    // A state without a layout name carries no rule either; applying its default 0 would overwrite
    // the layout's rule.
    if (!s.blockLayout.empty())
        m_mixer->setRestartRule(RestartRule(s.blockRestart));
}

void SimDevice::loadState(const DeviceState& s) {
    std::lock_guard lock(m_mutex);
    m_flash.restore(s.flash, s.eeprom);
    m_flash.restoreStaging(s.staging);
    m_flashHolder = s.flashHolder;
    // State for a part this device lacks is passed over here and in the tests below; saveState
    // keeps it through its argument.
    if (m_properties)
        m_properties->restore(s.properties);
    loadBlock(s);
    if (m_quillen)
        m_quillen->setState(s.quillen);
    if (m_tarvo)
        m_tarvo->restore(s.tarvoRegisters, s.tarvoBitRegisters, s.tarvoModes);
    m_requestLog.restore(s.requestLog, s.requestLogNext);
    m_core.driverVersion = s.driverVersion;
    m_latencyFrames = s.latencyFrames;
    // A value other than 1 loads as loopback.
    m_inputSignal = s.inputSignal == 1 ? InputSignal::TestSignal : InputSignal::Loopback;
    // The engine holds its own settings, so the restored members must be handed on to it.
    m_engine.setLatencyFrames(m_latencyFrames);
    m_engine.setInputSignal(m_inputSignal);
}

} // namespace sim
