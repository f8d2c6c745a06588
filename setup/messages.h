#pragma once

// The setup program's texts: its string table, by number, and the texts of its operation list.
// "%1" and "%2" are filled in with formatMessage.

#include <string>

namespace setup {

inline constexpr const char* kCaption = "Arcus 12 USB Setup";

// String table of the setup dialog.
inline constexpr const char* kMsgLicenseAgreement = "License Agreement"; // 11
// Quotes the wording of kMsgExit, so the two have to change together.
inline constexpr const char* kMsgPressInstall =
    "Press <Install> to start setup, or press <Exit> to quit installation."; // 13
inline constexpr const char* kMsgFinishedNoReboot =
    "Setup has finished. It is not necessary to reboot your System."; // 14
// The bracketed names repeat kMsgRebootNow and kMsgRebootLater; a change of wording there is
// needed here too.
inline constexpr const char* kMsgFinishedReboot =
    "To finish the installation it is necessary to reboot. Press <Reboot now> to exit and boot now, or press "
    "<Reboot later> if you don't want to reboot now."; // 15
// Shown by main after the dialog has closed, when RebootSystem returns false.
inline constexpr const char* kMsgRebootFailed =
    "Initiate reboot failed. Please reboot your system manually.";                      // 32
inline constexpr const char* kMsgRebootLater = "Reboot later";                          // 33
inline constexpr const char* kMsgExitSetup = "Setup is not finished. Exit Setup now ?"; // 38
// Status line during RebuildDriverDatabase, set only for a package with rebuildDriverLists.
inline constexpr const char* kMsgRebuilding = "Rebuilding Driver Database.";            // 39
inline constexpr const char* kMsgRegisterUninstaller = "Register Uninstaller.";         // 40
// Shown before the rollback starts; the undoing waits until the box is closed.
inline constexpr const char* kMsgSetupError =
    "An error occured during setup.\nSetup will undo all operation and exit."; // 41
inline constexpr const char* kMsgSetupSuccessful =
    "The Setup was successful.\n\nTo finish the installation it is recommended to reboot your system."; // 42
// Takes the INF file's full path as %1, for a read failure other than TooManyModels.
inline constexpr const char* kMsgFileError =
    "An error occured while processing file %1. Setup will abort."; // 43
// Used for TooManyModels alone, again with the full path as %1.
inline constexpr const char* kMsgFileCorrupt =
    "The file %1 seems to be corrupt. Unpack the Setup again and restart."; // 44
// One device left in place is enough for this text, even if the others were removed.
inline constexpr const char* kMsgCannotRemoveDrivers =
    "Setup was unable to remove the drivers.\nYou should unplug all USB devices, reboot and start setup "
    "again."; // 45
// Only a Yes lets the installation go on; any other answer ends the dialog before a file is
// copied.
inline constexpr const char* kMsgRemoveDrivers =
    "There are already one or more drivers installed.\nYou might want to remove those drivers manually (=> "
    "press "
    "NO to exit Setup), or let Setup do the job.\n\nShould Setup remove the current drivers now ?"; // 46

// String table of the uninstall dialog.
inline constexpr const char* kMsgUninstallQuestion = "This program will remove the %1 from your system. "
                                                     "Files will be deleted and entries in the registry will "
                                                     "be removed. Do you want to continue ?"; // 12
inline constexpr const char* kMsgRemovingMme = "removing MME Adapter...";                     // 23
inline constexpr const char* kMsgRemovingUsb = "removing USB Driver...";                      // 24
inline constexpr const char* kMsgRemovedReboot =
    "The driver files were successfully removed. You should reboot your system now."; // 29
inline constexpr const char* kMsgRemovedNoReboot =
    "The driver files were successfully removed. It is not necessary to reboot your system."; // 30
inline constexpr const char* kMsgRemoveFailed =
    "An error occured while removing the driver files.\nUnplug all "
    "USB-Audio devices, reboot your system and run the uninstaller again."; // 31
inline constexpr const char* kMsgRebootNow = "Reboot now";                  // 34
inline constexpr const char* kMsgExit = "Exit";                             // 35

// The operation list's texts.
inline constexpr const char* kStatusCopy = "Copy file %1";
inline constexpr const char* kStatusDelete = "Delete file %1";
inline constexpr const char* kStatusRegister = "Register DLL";
inline constexpr const char* kStatusUnregister = "Unregister DLL";
inline constexpr const char* kErrNoSource = "The file %1 does not exist.";
inline constexpr const char* kErrWriteProtected = "The file %1 is write protected.";
inline constexpr const char* kErrInUse = "The file %1 is currently used by another application.";
inline constexpr const char* kErrCopy = "Error while copying %1 to %2.";
inline constexpr const char* kErrDelete = "Error while deleting %1.";
inline constexpr const char* kErrCreateFolder =
    "Cannot create the folder %1. Please check your write permissions "
    "in the parent directory and run Setup again.";
inline constexpr const char* kErrFolderExists = "The folder %1 already exist.";
inline constexpr const char* kErrNoRegsvr =
    "The Register-Server application %1 was not found.\n\nThis Application is a part of Windows.";
inline constexpr const char* kErrRegister = "Registering Server\n%1\nfailed.";
// The journal of the list cannot be written, so nothing more may be changed.
inline constexpr const char* kErrJournal = "Error while writing %1.";
// A Setup that was killed had left its journal, and what it records has been undone.
inline constexpr const char* kMsgRecovered =
    "A previous Setup was interrupted before it had finished.\nSetup has undone all its operations.";

// `pattern` with every %1 and %2 replaced.
std::string formatMessage(const std::string& pattern, const std::string& first,
                          const std::string& second = "");

// Blanks (spaces and tabs) removed at both ends.
std::string trimBlanks(const std::string& text);

} // namespace setup
