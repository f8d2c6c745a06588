// The requests of the control file and the stream file: the set requests' values fetched from the
// caller (caller_values.h), then the request core under the device's lock.

#include "sim/winaudio/audio.h"

#include "platform/base/winerror.h"
#include "sim/winaudio/caller_values.h"

namespace {

using namespace kzaudio;

// The requests whose values travel in the output buffer with an empty input buffer.
bool carriesValuesOut(ULONG code) {
    switch (code) {
    case IOCTL_KZ_SET_TRANSFER_LENGTH:
    case IOCTL_KZ_SET_FORMAT:
    case IOCTL_KZ_SET_STREAMING:
    case IOCTL_KZ_SET_CLOCK_SOURCE:
    case IOCTL_KZ_SET_STREAM_MODE:
    case IOCTL_KZ_SET_HARDWARE_BLOCK:
        return true;
    default:
        return false;
    }
}

// Turns a request core error into the status the IRP completes with. An error not listed here ends
// as STATUS_INVALID_DEVICE_REQUEST, so a new core error needs its own case to reach the caller as
// something else.
NTSTATUS statusOf(std::uint32_t error) {
    switch (error) {
    case platform::ERROR_SUCCESS:
        return STATUS_SUCCESS;
    case platform::ERROR_INSUFFICIENT_BUFFER:
        return STATUS_BUFFER_TOO_SMALL;
    case platform::ERROR_INVALID_PARAMETER:
        return STATUS_INVALID_PARAMETER;
    case platform::ERROR_NOT_SUPPORTED:
        return STATUS_NOT_SUPPORTED;
    case platform::ERROR_BAD_COMMAND:
        return STATUS_INVALID_DEVICE_STATE;
    case platform::ERROR_DEVICE_NOT_CONNECTED:
        return STATUS_DEVICE_NOT_CONNECTED;
    default:
        return STATUS_INVALID_DEVICE_REQUEST;
    }
}

// Served outside the core: the device's streaming runs beside its requests.
NTSTATUS setStreaming(AudioDevice* device, IRP* irp, bool stream, const std::uint8_t* buffer, ULONG length) {
    if (!stream)
        return STATUS_INVALID_DEVICE_REQUEST;
    StreamingCommand command;
    if (length < sizeof command)
        return STATUS_BUFFER_TOO_SMALL;
    RtlCopyMemory(&command, buffer, sizeof command);
    // The file object travels with the command because a stream belongs to the file that started
    // it.
    return streamingRequest(device, IoGetCurrentIrpStackLocation(irp)->FileObject, command);
}

} // namespace

bool isStreamFile(const FILE_OBJECT* file) {
    if (!file)
        return false;
    const UNICODE_STRING& name = file->FileName;
    // Length counts bytes, so three characters are 6, and testing it first keeps the indexing
    // inside the name. Setting bit 0x20 folds case: 'I' (0x49) becomes 'i' (0x69), so "\IO" and
    // "\io" both match.
    return name.Length == 3 * sizeof(WCHAR) && name.Buffer[0] == L'\\' && (name.Buffer[1] | 0x20) == L'i' &&
           (name.Buffer[2] | 0x20) == L'o';
}

// Completes the IRP on every path, so callers only pass the status on. Both callers hold a remove
// lock around it.
NTSTATUS audioControl(AudioDevice* device, IRP* irp, bool stream) {
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    ULONG inLength = stack->Parameters.DeviceIoControl.InputBufferLength;
    ULONG outLength = stack->Parameters.DeviceIoControl.OutputBufferLength;
    auto* buffer = static_cast<std::uint8_t*>(irp->AssociatedIrp.SystemBuffer);
    if (!device->started)
        return completeRequest(irp, STATUS_DEVICE_NOT_CONNECTED);
    if (!buffer && (inLength || outLength))
        return completeRequest(irp, STATUS_INVALID_PARAMETER);
    if (carriesValuesOut(code) && inLength == 0 && !fetchCallerValues(irp, outLength))
        return completeRequest(irp, STATUS_INVALID_USER_BUFFER);
    // Must stay ahead of the lock below: starting or stopping a stream takes device->lock itself,
    // and a spin lock cannot be taken twice by its holder.
    if (code == IOCTL_KZ_SET_STREAMING)
        return completeRequest(irp, setStreaming(device, irp, stream, buffer, outLength));
    std::uint32_t returned = 0;
    KIRQL irql;
    KeAcquireSpinLock(&device->lock, &irql);
    std::uint32_t error =
        stream ? sim::serveStreamCore(device->core, code, buffer, inLength, outLength, returned)
               : sim::serveControlCore(device->core, code, buffer, inLength, outLength, returned);
    KeReleaseSpinLock(&device->lock, irql);
    // Only a success reports the core's byte count; a failure reports 0.
    return completeRequest(irp, statusOf(error), NT_SUCCESS(statusOf(error)) ? returned : 0);
}
