/*
 * Turns a configuration descriptor into one zeroed pool block: the request header, then a
 * variable-length entry for each interface in alternate setting 0. A bounds-checked walk collects
 * pointers into the caller's descriptor, their entry lengths are summed to size the allocation,
 * and a second pass fills the entries in descriptor order.
 */
#include "platform/usbd/usb.h"

#include "platform/wdm/pool.h"

#include <cstring>
#include <vector>

namespace platform::usbd {

namespace {

// Both bases leave out the one-element array or entry their struct ends with, so variable-length
// parts can be added without counting it twice.
constexpr std::size_t kInterfaceBase = sizeof(USBD_INTERFACE_INFORMATION) - sizeof(USBD_PIPE_INFORMATION);
constexpr std::size_t kRequestBase =
    sizeof(struct _URB_SELECT_CONFIGURATION) - sizeof(USBD_INTERFACE_INFORMATION);

// The interfaces of alternate setting 0, walked within wTotalLength; empty when a descriptor's
// length would run past the end or is too short to be one.
std::vector<const USB_INTERFACE_DESCRIPTOR*> firstSettings(const USB_CONFIGURATION_DESCRIPTOR* config) {
    std::vector<const USB_INTERFACE_DESCRIPTOR*> found;
    const auto* bytes = reinterpret_cast<const UCHAR*>(config);
    std::size_t total = config->wTotalLength;
    std::size_t at = config->bLength;
    if (config->bLength < sizeof(USB_CONFIGURATION_DESCRIPTOR) || total < at)
        return {};
    // With a 9-byte configuration, a 9-byte interface and a 7-byte endpoint, the offset goes 9,
    // 18, 25. A single leftover byte ends the walk without rejecting the descriptor.
    while (at + 2 <= total) {
        UCHAR length = bytes[at];
        // A zero length would never move the offset forward.
        if (length < 2 || at + length > total)
            return {};
        if (bytes[at + 1] == USB_INTERFACE_DESCRIPTOR_TYPE) {
            if (length < sizeof(USB_INTERFACE_DESCRIPTOR))
                return {};
            const auto* interface = reinterpret_cast<const USB_INTERFACE_DESCRIPTOR*>(bytes + at);
            if (interface->bAlternateSetting == 0)
                found.push_back(interface);
        }
        at += length;
    }
    return found;
}

std::size_t entryLength(const USB_INTERFACE_DESCRIPTOR* interface) {
    // An interface without endpoints still gets one pipe slot, so its entry covers the whole
    // struct; NumberOfPipes stays 0.
    std::size_t pipes = interface->bNumEndpoints ? interface->bNumEndpoints : 1;
    return kInterfaceBase + pipes * sizeof(USBD_PIPE_INFORMATION);
}

} // namespace

URB* USBD_CreateConfigurationRequest(USB_CONFIGURATION_DESCRIPTOR* configurationDescriptor, USHORT* size) {
    *size = 0;
    auto interfaces = firstSettings(configurationDescriptor);
    if (interfaces.empty())
        return nullptr;
    std::size_t length = kRequestBase;
    for (auto* interface : interfaces)
        length += entryLength(interface);
    // The header's Length and the size result are 16-bit, so a longer block could not be
    // described.
    if (length > 0xFFFF)
        return nullptr;
    void* block = ExAllocatePoolWithTag(NonPagedPool, length, poolTag("USBD"));
    if (!block)
        return nullptr;
    std::memset(block, 0, length);
    auto* urb = static_cast<URB*>(block);
    UsbBuildSelectConfigurationRequest(urb, USHORT(length), configurationDescriptor);
    auto* entry = reinterpret_cast<UCHAR*>(&urb->UrbSelectConfiguration.Interface);
    for (auto* interface : interfaces) {
        auto* info = reinterpret_cast<USBD_INTERFACE_INFORMATION*>(entry);
        info->Length = USHORT(entryLength(interface));
        info->InterfaceNumber = interface->bInterfaceNumber;
        info->AlternateSetting = 0;
        info->NumberOfPipes = interface->bNumEndpoints;
        // Advances by the same length summed above, so the entries exactly fill the block.
        entry += info->Length;
    }
    *size = USHORT(length);
    return urb;
}

} // namespace platform::usbd
