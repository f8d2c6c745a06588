// The device-control requests: descriptors, staging loads, flash programming and reads, EEPROM
// words.

#include "flashdrv/flashupdate.h"

#include "platform/kbx3/kbx3.h"

#include <algorithm>
#include <cstring>

namespace {

// Only a cast: the caller must know that the buffer is long enough before it reads a field.
kbx3::FlashRequest* flashRequestOf(PVOID SystemBuffer) {
    return static_cast<kbx3::FlashRequest*>(SystemBuffer);
}

kbx3::EepromWordRequest* eepromRequestOf(PVOID SystemBuffer) {
    return static_cast<kbx3::EepromWordRequest*>(SystemBuffer);
}

// The shared request block and read buffer belong to one request at a time.
class RequestBlockOwner {
public:
    // Blocks without a timeout until the event is signalled, so it must run where a thread may
    // wait. The lock is not recursive: taking it again while holding it would wait forever, which
    // is why KBX3Flash_ReadBuffer leaves it to its caller.
    explicit RequestBlockOwner(DEVICE_OBJECT* DeviceObject)
        : m_event(&extensionOf(DeviceObject)->RequestBlockLock) {
        KeWaitForSingleObject(m_event, Executive, KernelMode, FALSE, nullptr);
    }
    // Releasing in the destructor covers every return path, including the early ones in readFlash.
    ~RequestBlockOwner() { KeSetEvent(m_event, IO_NO_INCREMENT, FALSE); }
    // A copy would signal the event a second time and let two requests share the block.
    RequestBlockOwner(const RequestBlockOwner&) = delete;
    RequestBlockOwner& operator=(const RequestBlockOwner&) = delete;

private:
    KEVENT* m_event;
};

// A vendor request on the default pipe from the shared request block; transfers always allow a
// short answer, and the request type's reserved bits are 0.
NTSTATUS vendorTransfer(DEVICE_OBJECT* DeviceObject, bool in, UCHAR request, USHORT value, USHORT index,
                        PVOID buffer, ULONG length, ULONG* transferred = nullptr) {
    URB* urb = KBX3Flash_GetRequestBlock(DeviceObject);
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    ULONG flags = (in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT) | USBD_SHORT_TRANSFER_OK;
    UsbBuildVendorRequest(urb, URB_FUNCTION_VENDOR_DEVICE,
                          sizeof(struct _URB_CONTROL_VENDOR_OR_CLASS_REQUEST), flags, 0, request, value,
                          index, buffer, nullptr, length, nullptr);
    NTSTATUS ntStatus = BulkUsb_CallUSBD(DeviceObject, urb);
    if (transferred)
        *transferred = NT_SUCCESS(ntStatus) ? urb->UrbControlVendorClassRequest.TransferBufferLength : 0;
    return ntStatus;
}

// Load and program requests name their Data bytes in wLength; they must be in the input.
bool flashRequestValid(const kbx3::FlashRequest* request, ULONG inputLength, UCHAR requestType,
                       UCHAR bRequest, USHORT first, USHORT last) {
    // The length test stands first so that no field is read from a short or null buffer. The
    // request type is only checked, never sent: vendorTransfer sets the direction from its own
    // argument. Both ends of the wIndex range are allowed.
    return inputLength >= sizeof(kbx3::FlashRequest) && request->bmRequestType == requestType &&
           request->bRequest == bRequest && request->wValue == kbx3::kFlashGuardWord &&
           request->wIndex >= first && request->wIndex <= last;
}

// Call only after flashRequestValid, whose size test keeps the unsigned subtraction from wrapping
// to a huge number. If Data began at offset 8, a 24-byte input could name a wLength of 16 but not
// 17.
bool dataFits(const kbx3::FlashRequest* request, ULONG inputLength) {
    return request->wLength <= inputLength - offsetof(kbx3::FlashRequest, Data);
}

// The first input byte is the string index, and the answer overwrites it in the same buffer. The
// two header bytes, length and type, are left out, so the caller gets the characters alone.
NTSTATUS getStringDescriptor(DEVICE_OBJECT* DeviceObject, UCHAR* ioBuffer, ULONG inputLength,
                             ULONG outputLength, ULONG_PTR* information) {
    if (inputLength < 4)
        return STATUS_INVALID_PARAMETER;
    ULONG transferred = 0;
    UCHAR* block = KBX3Flash_GetStringDescriptor(DeviceObject, ioBuffer[0], &transferred);
    if (!block)
        return STATUS_DEVICE_DATA_ERROR;
    NTSTATUS ntStatus = STATUS_DEVICE_DATA_ERROR;
    // bLength is the device's word: only the bytes it sent count.
    ULONG length = std::min<ULONG>(block[0], transferred);
    // The test for 2 keeps the unsigned subtraction from wrapping. With a bLength of 18 and 18
    // bytes received, 16 are returned; with only 10 received, 8 are. An output too small for the
    // text fails instead of cutting it.
    if (length >= 2 && outputLength >= length - 2) {
        std::memcpy(ioBuffer, block + 2, length - 2);
        *information = length - 2;
        ntStatus = STATUS_SUCCESS;
    }
    // Reached on success and failure alike, since the block belongs to this function once it has
    // been returned.
    BULKUSB_ExFreePool(block);
    return ntStatus;
}

// Answers from the copy kept in the device extension, without a USB transfer.
NTSTATUS getDeviceDescriptor(DEVICE_EXTENSION* deviceExtension, UCHAR* ioBuffer, ULONG outputLength,
                             ULONG_PTR* information) {
    if (!deviceExtension->UsbDeviceDescriptor)
        return STATUS_DEVICE_DATA_ERROR;
    if (outputLength < sizeof(USB_DEVICE_DESCRIPTOR))
        return STATUS_INVALID_PARAMETER;
    std::memcpy(ioBuffer, deviceExtension->UsbDeviceDescriptor, sizeof(USB_DEVICE_DESCRIPTOR));
    *information = sizeof(USB_DEVICE_DESCRIPTOR);
    return STATUS_SUCCESS;
}

NTSTATUS getConfigDescriptor(DEVICE_EXTENSION* deviceExtension, UCHAR* ioBuffer, ULONG outputLength,
                             ULONG_PTR* information) {
    USB_CONFIGURATION_DESCRIPTOR* descriptor = deviceExtension->UsbConfigurationDescriptor;
    // wTotalLength covers the interface and endpoint descriptors that follow the header, so the
    // output must hold the whole set; a partial copy is never given.
    if (!descriptor || outputLength < descriptor->wTotalLength)
        return STATUS_DEVICE_DATA_ERROR;
    std::memcpy(ioBuffer, descriptor, descriptor->wTotalLength);
    *information = descriptor->wTotalLength;
    return STATUS_SUCCESS;
}

// The request and its answer share ioBuffer: the device's word lands in the Value field and is
// then moved to the front, where the caller expects it.
NTSTATUS readEepromWord(DEVICE_OBJECT* DeviceObject, UCHAR* ioBuffer, ULONG inputLength, ULONG outputLength,
                        ULONG_PTR* information) {
    if (inputLength < sizeof(kbx3::EepromWordRequest))
        return STATUS_INVALID_PARAMETER;
    NTSTATUS ntStatus = KBX3Flash_ReadEepromWord(DeviceObject, ioBuffer);
    // With room for fewer than 2 bytes the read still succeeds, but reports no data.
    if (NT_SUCCESS(ntStatus) && outputLength >= 2) {
        std::memmove(ioBuffer, ioBuffer + offsetof(kbx3::EepromWordRequest, Value), 2);
        *information = 2;
    }
    return ntStatus;
}

// Validates the request, reads into the device's shared read buffer and copies the result over the
// request in ioBuffer.
NTSTATUS readFlash(DEVICE_OBJECT* DeviceObject, UCHAR* ioBuffer, ULONG inputLength, ULONG outputLength,
                   ULONG_PTR* information) {
    const kbx3::FlashRequest* request = flashRequestOf(ioBuffer);
    if (!flashRequestValid(request, inputLength, kbx3::kRequestTypeIn, kbx3::kReadRequest, kbx3::kFlashFirst,
                           kbx3::kFlashLast) ||
        request->wLength > kbx3::kMaxRead)
        return STATUS_INVALID_PARAMETER;
    ULONG wanted = request->wLength;
    // Held until the function returns, because the copy below reads the shared buffer; releasing
    // it after the transfer would let another request overwrite the bytes.
    RequestBlockOwner owner(DeviceObject);
    ULONG transferred = 0;
    UCHAR* readBuffer = KBX3Flash_ReadBuffer(DeviceObject, ioBuffer, &transferred);
    if (!readBuffer || outputLength < wanted)
        return STATUS_INVALID_PARAMETER;
    // Only bytes the device sent are given back.
    ULONG n = std::min(wanted, transferred);
    std::memcpy(ioBuffer, readBuffer, n);
    *information = n;
    return STATUS_SUCCESS;
}

} // namespace

NTSTATUS NTAPI BulkUsb_ProcessIoctl(DEVICE_OBJECT* DeviceObject, IRP* Irp) {
    BulkUsb_IncrementIoCount(DeviceObject);
    if (!BulkUsb_CanAcceptIoRequests(DeviceObject)) {
        Irp->IoStatus.Status = STATUS_DELETE_PENDING;
        Irp->IoStatus.Information = 0;
        IoCompleteRequest(Irp, IO_NO_INCREMENT);
        BulkUsb_DecrementIoCount(DeviceObject);
        return STATUS_DELETE_PENDING;
    }
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    IO_STACK_LOCATION* irpStack = IoGetCurrentIrpStackLocation(Irp);
    ULONG inputBufferLength = irpStack->Parameters.DeviceIoControl.InputBufferLength;
    ULONG outputBufferLength = irpStack->Parameters.DeviceIoControl.OutputBufferLength;
    ULONG ioControlCode = irpStack->Parameters.DeviceIoControl.IoControlCode;
    auto* ioBuffer = static_cast<UCHAR*>(Irp->AssociatedIrp.SystemBuffer);
    NTSTATUS ntStatus = STATUS_INVALID_PARAMETER;
    ULONG_PTR information = 0;
    // Every request of ours is buffered; its system buffer holds max(input, output) bytes.
    if (ioBuffer || (inputBufferLength == 0 && outputBufferLength == 0)) {
        switch (ioControlCode) {
        case kbx3::IOCTL_KBX3_GET_STRING_DESCRIPTOR:
            ntStatus = getStringDescriptor(DeviceObject, ioBuffer, inputBufferLength, outputBufferLength,
                                           &information);
            break;
        case kbx3::IOCTL_KBX3_GET_DEVICE_DESCRIPTOR:
            ntStatus = getDeviceDescriptor(deviceExtension, ioBuffer, outputBufferLength, &information);
            break;
        case kbx3::IOCTL_KBX3_GET_CONFIG_DESCRIPTOR:
            ntStatus = getConfigDescriptor(deviceExtension, ioBuffer, outputBufferLength, &information);
            break;
        case kbx3::IOCTL_KBX3_WRITE_EEPROM_WORD:
            if (inputBufferLength >= sizeof(kbx3::EepromWordRequest))
                ntStatus = KBX3Flash_WriteEepromWord(DeviceObject, ioBuffer);
            break;
        case kbx3::IOCTL_KBX3_READ_EEPROM_WORD:
            ntStatus =
                readEepromWord(DeviceObject, ioBuffer, inputBufferLength, outputBufferLength, &information);
            break;
        case kbx3::IOCTL_KBX3_LOAD_BUFFER:
            if (flashRequestValid(flashRequestOf(ioBuffer), inputBufferLength, kbx3::kRequestTypeOut,
                                  kbx3::kLoadRequest, kbx3::kStagingFirst, kbx3::kStagingLast) &&
                dataFits(flashRequestOf(ioBuffer), inputBufferLength))
                ntStatus = KBX3Flash_LoadBuffer(DeviceObject, ioBuffer);
            break;
        case kbx3::IOCTL_KBX3_PROG_BUFFER:
            if (flashRequestValid(flashRequestOf(ioBuffer), inputBufferLength, kbx3::kRequestTypeOut,
                                  kbx3::kProgramRequest, kbx3::kFlashFirst, kbx3::kFlashLast) &&
                dataFits(flashRequestOf(ioBuffer), inputBufferLength))
                ntStatus = KBX3Flash_ProgBuffer(DeviceObject, ioBuffer);
            break;
        case kbx3::IOCTL_KBX3_READ_FLASH:
            ntStatus = readFlash(DeviceObject, ioBuffer, inputBufferLength, outputBufferLength, &information);
            break;
        default:
            break;
        }
    }
    Irp->IoStatus.Status = ntStatus;
    Irp->IoStatus.Information = NT_SUCCESS(ntStatus) ? information : 0;
    IoCompleteRequest(Irp, IO_NO_INCREMENT);
    BulkUsb_DecrementIoCount(DeviceObject);
    return ntStatus;
}

UCHAR* KBX3Flash_GetStringDescriptor(DEVICE_OBJECT* DeviceObject, UCHAR Index, ULONG* Transferred) {
    *Transferred = 0;
    auto* urb = static_cast<URB*>(
        BULKUSB_ExAllocatePool(NonPagedPool, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST)));
    if (!urb)
        return nullptr;
    auto* block = static_cast<UCHAR*>(BULKUSB_ExAllocatePool(NonPagedPool, kStringBlockSize));
    if (!block) {
        BULKUSB_ExFreePool(urb);
        return nullptr;
    }
    std::memset(urb, 0, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST));
    std::memset(block, 0, kStringBlockSize);
    UsbBuildGetDescriptorRequest(urb, sizeof(struct _URB_CONTROL_DESCRIPTOR_REQUEST),
                                 USB_STRING_DESCRIPTOR_TYPE, Index, 0, block, nullptr, kStringBlockSize,
                                 nullptr);
    NTSTATUS ntStatus = BulkUsb_CallUSBD(DeviceObject, urb);
    *Transferred = NT_SUCCESS(ntStatus) ? urb->UrbControlDescriptorRequest.TransferBufferLength : 0;
    BULKUSB_ExFreePool(urb);
    if (!NT_SUCCESS(ntStatus)) {
        BULKUSB_ExFreePool(block);
        return nullptr;
    }
    return block;
}

// Sends Data straight from the system buffer and checks nothing itself: BulkUsb_ProcessIoctl must
// have validated the fields and the length first.
NTSTATUS KBX3Flash_LoadBuffer(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer) {
    kbx3::FlashRequest* request = flashRequestOf(SystemBuffer);
    RequestBlockOwner owner(DeviceObject);
    NTSTATUS ntStatus = vendorTransfer(DeviceObject, false, request->bRequest, request->wValue,
                                       request->wIndex, request->Data, request->wLength);
    KBX3_KdPrint(2, ("KBX3Flash_LoadBuffer() status = 0x%x\n", ntStatus));
    return ntStatus;
}

// Has the same precondition as KBX3Flash_LoadBuffer; the validated bRequest and wIndex are what
// make this a programming request.
NTSTATUS KBX3Flash_ProgBuffer(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer) {
    kbx3::FlashRequest* request = flashRequestOf(SystemBuffer);
    KBX3_KdPrint(2, ("KBX3Flash_ProgBuffer() wIndex = 0x%x\n", request->wIndex));
    RequestBlockOwner owner(DeviceObject);
    // Traced under the lock, but before vendorTransfer obtains the block, so the address can be
    // null on first use.
    KBX3_KdPrint(
        2, ("KBX3Flash_ProgBuffer() urb = 0x%x\n", traceAddress(extensionOf(DeviceObject)->RequestBlock)));
    NTSTATUS ntStatus = vendorTransfer(DeviceObject, false, request->bRequest, request->wValue,
                                       request->wIndex, request->Data, request->wLength);
    KBX3_KdPrint(2, ("KBX3Flash_ProgBuffer() status = 0x%x\n", ntStatus));
    return ntStatus;
}

// The caller owns the request block lock.
UCHAR* KBX3Flash_ReadBuffer(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer, ULONG* Transferred) {
    kbx3::FlashRequest* request = flashRequestOf(SystemBuffer);
    *Transferred = 0;
    // Makes sure the block exists before the read buffer is prepared. vendorTransfer fetches and
    // clears the same block again, which is harmless because nothing has been built in it yet.
    if (!KBX3Flash_GetRequestBlock(DeviceObject))
        return nullptr;
    UCHAR* readBuffer = KBX3Flash_GetReadBuffer(DeviceObject);
    if (!readBuffer)
        return nullptr;
    // Always a whole read buffer, whatever wLength asks.
    NTSTATUS ntStatus = vendorTransfer(DeviceObject, true, kbx3::kReadRequest, request->wValue,
                                       request->wIndex, readBuffer, kReadBufferSize, Transferred);
    return NT_SUCCESS(ntStatus) ? readBuffer : nullptr;
}

// Uses the flash programming request code, with kEepromGuardWord in wValue where flash requests
// carry kFlashGuardWord. The 2 bytes of Value go out in the order they have in memory. The caller
// must have checked that the input holds a whole EepromWordRequest.
NTSTATUS KBX3Flash_WriteEepromWord(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer) {
    kbx3::EepromWordRequest* request = eepromRequestOf(SystemBuffer);
    RequestBlockOwner owner(DeviceObject);
    return vendorTransfer(DeviceObject, false, kbx3::kProgramRequest, kbx3::kEepromGuardWord,
                          request->Address, &request->Value, sizeof(request->Value));
}

// Writes the word into the request's own Value field, so the system buffer must hold the full
// structure even when the caller wants only 2 bytes back. The number of bytes received is not
// reported.
NTSTATUS KBX3Flash_ReadEepromWord(DEVICE_OBJECT* DeviceObject, PVOID SystemBuffer) {
    kbx3::EepromWordRequest* request = eepromRequestOf(SystemBuffer);
    RequestBlockOwner owner(DeviceObject);
    return vendorTransfer(DeviceObject, true, kbx3::kReadRequest, kbx3::kEepromGuardWord, request->Address,
                          &request->Value, sizeof(request->Value));
}

URB* KBX3Flash_GetRequestBlock(DEVICE_OBJECT* DeviceObject) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    if (!deviceExtension->RequestBlock)
        deviceExtension->RequestBlock = static_cast<URB*>(
            BULKUSB_ExAllocatePool(NonPagedPool, sizeof(struct _URB_CONTROL_VENDOR_OR_CLASS_REQUEST)));
    if (deviceExtension->RequestBlock)
        std::memset(deviceExtension->RequestBlock, 0, sizeof(struct _URB_CONTROL_VENDOR_OR_CLASS_REQUEST));
    return deviceExtension->RequestBlock;
}

// Follows the same pattern as KBX3Flash_GetRequestBlock and needs the same lock. Clearing the
// buffer on each call keeps an earlier answer from showing through behind a short one.
UCHAR* KBX3Flash_GetReadBuffer(DEVICE_OBJECT* DeviceObject) {
    DEVICE_EXTENSION* deviceExtension = extensionOf(DeviceObject);
    if (!deviceExtension->ReadBuffer)
        deviceExtension->ReadBuffer =
            static_cast<UCHAR*>(BULKUSB_ExAllocatePool(NonPagedPool, kReadBufferSize));
    if (deviceExtension->ReadBuffer)
        std::memset(deviceExtension->ReadBuffer, 0, kReadBufferSize);
    return deviceExtension->ReadBuffer;
}
