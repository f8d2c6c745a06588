// Device names, symbolic links and device object lifetime.

#include "platform/wdm/objects.h"

#include <gtest/gtest.h>

using namespace platform::wdm;

namespace {

// Succeeds without setting anything up, which is enough for a test that just creates objects under
// the driver.
NTSTATUS entry(DRIVER_OBJECT*, UNICODE_STRING*) {
    return STATUS_SUCCESS;
}

// RtlInitUnicodeString points the result at `text` and copies nothing, so the text must outlive
// it; the callers pass literals.
UNICODE_STRING name(const char16_t* text) {
    UNICODE_STRING s;
    RtlInitUnicodeString(&s, text);
    return s;
}

} // namespace

TEST(KernelObjects, NamesAndLinksAreUniqueWithoutRegardToCase) {
    DRIVER_OBJECT* driver = nullptr;
    ASSERT_EQ(loadDriverObject(u"\\Driver\\names", u"", &entry, &driver), STATUS_SUCCESS);
    // The count covers the whole process, so the checks below compare against this starting value
    // and not against zero.
    ULONG devicesBefore = liveDeviceObjects();
    UNICODE_STRING deviceName = name(u"\\Device\\Probe");
    UNICODE_STRING sameName = name(u"\\DEVICE\\probe");
    UNICODE_STRING link = name(u"\\DosDevices\\Probe");
    UNICODE_STRING sameLink = name(u"\\??\\PROBE");
    DEVICE_OBJECT* device = nullptr;
    DEVICE_OBJECT* second = nullptr;
    ASSERT_EQ(IoCreateDevice(driver, 16, &deviceName, FILE_DEVICE_UNKNOWN, 0, FALSE, &device),
              STATUS_SUCCESS);
    EXPECT_EQ(IoCreateDevice(driver, 16, &sameName, FILE_DEVICE_UNKNOWN, 0, FALSE, &second),
              STATUS_OBJECT_NAME_COLLISION);
    EXPECT_EQ(device->Flags & DO_DEVICE_INITIALIZING, DO_DEVICE_INITIALIZING);
    EXPECT_EQ(static_cast<unsigned char*>(device->DeviceExtension)[15], 0); // the extension starts zeroed
    ASSERT_EQ(IoCreateSymbolicLink(&link, &deviceName), STATUS_SUCCESS);
    EXPECT_EQ(IoCreateSymbolicLink(&sameLink, &deviceName), STATUS_OBJECT_NAME_COLLISION);

    // Follows the link to the device and takes a reference, which dereferenceDevice gives back
    // further down.
    DEVICE_OBJECT* found = referenceDeviceByName(u"\\??\\probe");
    EXPECT_EQ(found, device);
    EXPECT_EQ(referenceDeviceByName(u"\\??\\other"), nullptr);

    // Deleted while referenced: the name is free at once, the object stays until the reference goes.
    IoDeleteDevice(device);
    EXPECT_TRUE(deviceDeleted(found));
    EXPECT_EQ(liveDeviceObjects(), devicesBefore + 1);
    EXPECT_EQ(referenceDeviceByName(u"\\Device\\Probe"), nullptr);
    dereferenceDevice(found);
    EXPECT_EQ(liveDeviceObjects(), devicesBefore);

    // The link outlives its device. Deleting it by the alias and then missing it by the first
    // spelling shows that both named one entry.
    EXPECT_EQ(IoDeleteSymbolicLink(&sameLink), STATUS_SUCCESS);
    EXPECT_EQ(IoDeleteSymbolicLink(&link), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(unloadDriverObject(driver), STATUS_SUCCESS);
}

TEST(KernelObjects, ADriverWithDevicesLeftIsNotUnloaded) {
    // Static, so that the captureless lambda used as DriverUnload can reach it.
    static int unloads = 0;
    DRIVER_OBJECT* driver = nullptr;
    ASSERT_EQ(loadDriverObject(
                  u"\\Driver\\unload", u"",
                  [](DRIVER_OBJECT* d, UNICODE_STRING*) {
                      d->DriverUnload = [](DRIVER_OBJECT*) { ++unloads; };
                      return STATUS_SUCCESS;
                  },
                  &driver),
              STATUS_SUCCESS);
    DEVICE_OBJECT* device = nullptr;
    ASSERT_EQ(IoCreateDevice(driver, 0, nullptr, FILE_DEVICE_UNKNOWN, 0, FALSE, &device), STATUS_SUCCESS);
    EXPECT_EQ(driver->DeviceObject, device);
    // The refusal comes before DriverUnload is called, so the counter stays 0 and the driver can
    // still be unloaded once its device list is empty.
    EXPECT_EQ(unloadDriverObject(driver), STATUS_INVALID_DEVICE_STATE);
    EXPECT_EQ(unloads, 0);
    IoDeleteDevice(device);
    EXPECT_EQ(driver->DeviceObject, nullptr);
    EXPECT_EQ(unloadDriverObject(driver), STATUS_SUCCESS);
    EXPECT_EQ(unloads, 1);
}

TEST(KernelObjects, AFailingEntryPointLeavesNoDriver) {
    DRIVER_OBJECT* driver = nullptr;
    EXPECT_EQ(loadDriverObject(
                  u"\\Driver\\refuses", u"",
                  [](DRIVER_OBJECT*, UNICODE_STRING*) { return STATUS_INSUFFICIENT_RESOURCES; }, &driver),
              STATUS_INSUFFICIENT_RESOURCES);
    // The caller gets the entry point's own status back and no driver pointer with it.
    EXPECT_EQ(driver, nullptr);
}
