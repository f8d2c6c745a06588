// The setup and uninstall dialogs on the platform's windows: their layout, and their flows with
// the machine's message boxes answered as `machine messages --answer` would. The dialogs are made
// modeless, so a test looks at them between its steps; a click runs what the button starts to its
// end, as a user's click would before the dialog takes the next.

#include "platform/controls/button.h"
#include "platform/controls/static.h"
#include "platform/dialog/dialog.h"
#include "platform/files/files.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_surface.h"
#include "platform/messagebox/messagebox.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "setup/dialogtemplates.h"
#include "setup/messages.h"
#include "setup/setupdialog.h"
#include "setup/uninstalldialog.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"
#include "tests/support/window_steps.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace setup;
using namespace setup_test;
using platform::Hwnd;
using platform::MessageBoxAnswer;
using platform::Rect;

namespace {

// Looked up afresh on each call, so no handle is kept across a step that may destroy the dialog.
// An id the dialog lacks gives 0, which shownMessage relies on.
Hwnd item(const fw::CWindow& dialog, int id) {
    return platform::getDlgItem(dialog.GetSafeHwnd(), id);
}

// IsWindow is tested first because a click or a close may already have destroyed the dialog, and
// then there is no control to ask. A closed dialog therefore counts as showing nothing.
bool shown(const fw::CWindow& dialog, int id) {
    return dialog.IsWindow() && platform::isWindowVisible(item(dialog, id));
}

std::string text(const fw::CWindow& dialog, int id) {
    return platform::getDlgItemText(dialog.GetSafeHwnd(), id);
}

// A control's rectangle in the dialog's client area: left, top, width, height.
Rect place(const fw::CWindow& dialog, int id) {
    // getWindowRect answers in screen coordinates, so the corner is mapped back to the dialog,
    // while the size needs no mapping. The result's right and bottom hold width and height, not
    // edges: Exit in the small dialog comes back as {256, 76, 75, 23}, and width() on that would
    // be wrong.
    Rect r;
    platform::getWindowRect(item(dialog, id), &r);
    platform::Point corner{r.left, r.top};
    platform::screenToClient(dialog.GetSafeHwnd(), &corner);
    return {corner.x, corner.y, r.width(), r.height()};
}

Rect clientSize(const fw::CWindow& dialog) {
    Rect r;
    platform::getClientRect(dialog.GetSafeHwnd(), &r);
    return r;
}

bool isDefault(const fw::CWindow& dialog, int id) {
    // The button's kind sits in the low four bits of the style; without the mask, window bits such
    // as visible and child would make the comparison fail.
    return (platform::getWindowLong(item(dialog, id), platform::GWL_STYLE) & 0x0F) ==
           platform::BS_DEFPUSHBUTTON;
}

// The text of the dialog's shown message (final message, else status line), empty when none is.
std::string shownMessage(const fw::CWindow& dialog) {
    // The order gives a final message precedence over the status line. The setup and uninstall
    // dialogs do not share all these ids, so item() is checked before the control is asked for its
    // visibility and text.
    for (int id : {IDC_FINAL, IDC_UNINSTALL_FINAL, IDC_STATUS})
        if (item(dialog, id) && shown(dialog, id) && !text(dialog, id).empty())
            return text(dialog, id);
    return {};
}

// A click as the button takes it from the mouse; returns once what it started has ended.
void click(const fw::CWindow& dialog, int id) {
    platform::sendMessage(item(dialog, id), platform::BM_CLICK, 0, 0);
}

// The window's close command, which the dialog manager turns into Cancel (posted).
void close(const fw::CWindow& dialog) {
    // A posted message does nothing until the queue runs, so pumpWaiting follows and a test can
    // check the dialog right after this returns. An answer to a question the close raises must be
    // queued before the call.
    platform::postMessage(dialog.GetSafeHwnd(), platform::WM_CLOSE, 0, 0);
    arcus_test::pumpWaiting();
}

// Lays an INF beside the package's under the name a package of another row of the table reads.
void layInf(const std::string& name) {
    writeFile(std::string(kPackage) + "\\" + name, readFile(std::string(kPackage) + "\\ARCUS12U.inf"));
}

// Gives each test its own bare machine with the package laid out in it; the tests build their
// dialogs themselves, since several change the package or queue an answer first.
class Dialogs : public ::testing::Test {
protected:
    // Declared before module, because members are initialised in this order and layPackage needs
    // the machine to write into.
    arcus_test::TempMachine machine{{}, true};
    std::string module = layPackage();
};

TEST_F(Dialogs, WithoutAgreementOrPictureInstallSitsBesideExitAndTheDialogShrinks) {
    SetupDialog dialog(module);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetWindowText(), kCaption);
    // 342 x 215 units, less the picture (112 units and 8 pixels) and the agreement's height (147).
    EXPECT_EQ(clientSize(dialog), (Rect{0, 0, 513 - 176, 349 - 239}));
    Rect exit = place(dialog, IDC_EXIT);
    // Exit keeps its distance from the bottom right corner when the dialog shrinks: 432 - 176 =
    // 256 and 315 - 239 = 76 in a client area of 337 x 110, which leaves 6 pixels at the right and
    // 11 below, as in the full 513 x 349.
    EXPECT_EQ(exit, (Rect{432 - 176, 315 - 239, 75, 23}));
    EXPECT_EQ(place(dialog, IDC_INSTALL), (Rect{exit.left - 8 - 75, exit.top, 75, 23}));
    EXPECT_TRUE(platform::isWindowEnabled(item(dialog, IDC_INSTALL)) && isDefault(dialog, IDC_INSTALL));
    for (int hidden :
         {IDC_AGREEMENT, IDC_ACCEPT, IDC_DECLINE, IDC_BITMAP, IDC_REBOOT, IDC_FINAL, IDC_PROGRESS})
        EXPECT_FALSE(shown(dialog, hidden)) << hidden;
    EXPECT_EQ(shownMessage(dialog), kMsgPressInstall);
    // Drawn in the template's font, the prompt fits its one-line status line.
    platform::DcHandle dc = platform::getDC(item(dialog, IDC_STATUS));
    // A fresh device context does not carry the control's font, so the font is fetched and
    // selected before measuring; otherwise the extent would belong to another font.
    platform::selectObject(dc, reinterpret_cast<platform::GdiHandle>(platform::sendMessage(
                                   item(dialog, IDC_STATUS), platform::WM_GETFONT, 0, 0)));
    platform::Size extent;
    platform::getTextExtentPoint32(dc, kMsgPressInstall, extent);
    platform::releaseDC(item(dialog, IDC_STATUS), dc);
    // right is the width here, as place() returns it.
    EXPECT_LE(extent.cx, place(dialog, IDC_STATUS).right);
}

TEST_F(Dialogs, WithTheAgreementAndThePictureInstallWaitsForTheAcceptance) {
    // A row of the table that shows its agreement and its picture.
    const PackageInfo& quillen = *LookupPackage("QUILLEN");
    // The fixture lays the Arcus INF alone, and Setup ends before its dialog shows when an INF
    // cannot be read, so the files this row names have to be there before Create.
    for (const auto& inf : quillen.infFiles)
        layInf(inf);
    SetupDialog dialog(module, quillen);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(clientSize(dialog), (Rect{0, 0, 513, 349}));
    EXPECT_EQ(place(dialog, IDC_EXIT), (Rect{432, 315, 75, 23}));
    EXPECT_TRUE(shown(dialog, IDC_BITMAP));
    // A visible picture control could still be empty; a nonzero handle shows that a bitmap was
    // really loaded into it.
    EXPECT_NE(
        platform::sendMessage(item(dialog, IDC_BITMAP), platform::STM_GETIMAGE, platform::IMAGE_BITMAP, 0),
        0);
    EXPECT_NE(text(dialog, IDC_AGREEMENT).find("The mixer presets"), std::string::npos)
        << "the extra clauses";
    EXPECT_FALSE(shown(dialog, IDC_STATUS));
    EXPECT_FALSE(platform::isWindowEnabled(item(dialog, IDC_INSTALL)));
    click(dialog, IDC_ACCEPT);
    EXPECT_TRUE(platform::isWindowEnabled(item(dialog, IDC_INSTALL)));
    // Declining after accepting must take the permission back, so the button follows the latest
    // choice and not the first acceptance.
    click(dialog, IDC_DECLINE);
    EXPECT_FALSE(platform::isWindowEnabled(item(dialog, IDC_INSTALL)));
    // No answer is queued, since no question is expected after a refusal; the empty list of shown
    // texts below confirms it.
    close(dialog);
    EXPECT_FALSE(dialog.IsWindow()) << "declined: Exit asks nothing";
    EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Dialogs, InstallRunsAndOffersTheRestart) {
    SetupDialog dialog(module);
    ASSERT_TRUE(dialog.Create());
    // The whole installation runs inside this call, so the checks below need no pumping.
    click(dialog, IDC_INSTALL);
    EXPECT_TRUE(dialog.finished());
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMsgSetupSuccessful);
    EXPECT_EQ(boxes[0].icon, "information");
    EXPECT_EQ(boxes[0].caption, kCaption);
    EXPECT_EQ(shownMessage(dialog), kMsgFinishedReboot);
    EXPECT_FALSE(shown(dialog, IDC_INSTALL) || shown(dialog, IDC_PROGRESS));
    ASSERT_TRUE(shown(dialog, IDC_REBOOT));
    EXPECT_TRUE(isDefault(dialog, IDC_REBOOT));
    // The default has to move along with the focus: if Install, now hidden, kept the style, two
    // buttons would claim the Enter key.
    EXPECT_FALSE(isDefault(dialog, IDC_INSTALL));
    EXPECT_EQ(platform::getFocus(), item(dialog, IDC_REBOOT));
    EXPECT_EQ(text(dialog, IDC_EXIT), kMsgRebootLater) << "Exit became Reboot later";
    click(dialog, IDC_REBOOT);
    // The request is read from the dialog object, which outlives its window, so the caller can act
    // on it after the dialog has closed.
    EXPECT_TRUE(dialog.rebootRequested());
    EXPECT_FALSE(dialog.IsWindow());
}

TEST_F(Dialogs, LeavingBeforeTheInstallationAsksFirst) {
    SetupDialog dialog(module);
    ASSERT_TRUE(dialog.Create());
    // Answers are queued before the step that raises the question, because the box takes its
    // answer while that step is still running.
    platform::queueMessageBoxAnswer(MessageBoxAnswer::No);
    close(dialog);
    EXPECT_TRUE(dialog.IsWindow() && platform::isWindowVisible(dialog.GetSafeHwnd()))
        << "No keeps the dialog";
    platform::queueMessageBoxAnswer(MessageBoxAnswer::Yes);
    click(dialog, IDC_EXIT);
    EXPECT_FALSE(dialog.IsWindow());
    // The same question appears twice, once for the close command and once for the Exit button, so
    // both ways out pass through it.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kMsgExitSetup, kMsgExitSetup}));
}

TEST_F(Dialogs, AnUnreadableInfEndsTheSetupBeforeItShows) {
    // Overwrites the INF the fixture laid; the file exists but holds nothing to read.
    writeFile("C:\\Package\\ARCUS12U.inf", "");
    SetupDialog dialog(module);
    EXPECT_FALSE(dialog.Create());
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{
                  "An error occured while processing file C:\\Package\\ARCUS12U.inf. Setup will abort."});
    // The window never showed, yet the dialog still keeps a result. -1 is the first of the two
    // results the installer reports for such an INF.
    EXPECT_EQ(dialog.endResult(), -1);
}

TEST_F(Dialogs, NoToTheUninstallQuestionChangesNothing) {
    // Taken after the fixture laid the package, so the comparison at the end sees just what the
    // dialog did.
    std::string drive = driveListing();
    UninstallDialog dialog("C:\\WINDOWS\\Kelvarinwerk\\Setup.exe");
    // Create itself asks the question, so the answer must be waiting before it is called.
    platform::queueMessageBoxAnswer(MessageBoxAnswer::No);
    EXPECT_FALSE(dialog.Create());
    EXPECT_FALSE(dialog.agreed());
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"This program will remove the Veltrona Arcus 12 USB drivers from "
                                       "your system. Files will be deleted and entries in the registry "
                                       "will be removed. Do you want to continue ?"});
    EXPECT_EQ(driveListing(), drive);
}

TEST_F(Dialogs, TheUninstallerEndsWithItsFinalMessage) {
    struct Case {
        bool installed;      // else a failure: the DLL is write protected
        const char* message; // the final message
        const char* exit;    // Exit's text
    };
    // After a success Exit turns into the choice to restart later; after a failure there is
    // nothing to restart for and it keeps its plain text.
    const Case cases[] = {{true, kMsgRemovedReboot, kMsgRebootLater}, {false, kMsgRemoveFailed, kMsgExit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Both cases share one machine, so the folder may exist on the second pass and the result
        // is not checked. The copy's last argument, false, allows overwriting, so each case starts
        // with the DLL in place whatever the one before left.
        platform::createDirectory("C:\\WINDOWS\\Kelvarinwerk");
        platform::copyFile("C:\\Package\\ARCUS12U.dll", "C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll", false);
        if (!c.installed)
            platform::setFileAttributes("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll",
                                        platform::FILE_ATTRIBUTE_READONLY);
        UninstallDialog dialog("C:\\WINDOWS\\Kelvarinwerk\\Setup.exe");
        platform::queueMessageBoxAnswer(MessageBoxAnswer::Yes);
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(shown(dialog, IDC_PROGRESS));
        EXPECT_FALSE(shown(dialog, IDC_UNINSTALL_EXIT) || shown(dialog, IDC_REBOOT));
        // Sent while the removal is still under way; the dialog must survive it, or the removal
        // would lose the window that reports its end.
        close(dialog);
        EXPECT_TRUE(dialog.IsWindow()) << "no Exit to close with yet";
        // The removal goes on while messages are pumped, unlike the installation, which ends
        // within its click. The final message marks its end, and the deadline turns a stuck
        // removal into a failure.
        ASSERT_TRUE(arcus_test::pumpUntil([&] { return shownMessage(dialog) == c.message; },
                                          std::chrono::seconds(60)));
        ASSERT_TRUE(shown(dialog, IDC_UNINSTALL_EXIT));
        EXPECT_TRUE(platform::isWindowEnabled(item(dialog, IDC_UNINSTALL_EXIT)));
        EXPECT_EQ(text(dialog, IDC_UNINSTALL_EXIT), c.exit);
        // Exit is the default button after a failure. After a success it is not, and the restart
        // button is shown beside it.
        EXPECT_EQ(isDefault(dialog, IDC_UNINSTALL_EXIT), !c.installed);
        EXPECT_EQ(shown(dialog, IDC_REBOOT), c.installed);
        EXPECT_FALSE(shown(dialog, IDC_PROGRESS) || shown(dialog, IDC_STATUS));
        if (c.installed) {
            EXPECT_EQ(text(dialog, IDC_REBOOT), kMsgRebootNow);
        }
        // With the text for restarting later, this button must close the dialog without asking for
        // a restart, hence the check of rebootRequested.
        click(dialog, IDC_UNINSTALL_EXIT);
        EXPECT_FALSE(dialog.IsWindow());
        EXPECT_FALSE(dialog.rebootRequested());
        // Lifts the write protection of the failure case so that the DLL can be replaced or
        // deleted again. After a success the file may be gone, and the result is not checked.
        platform::setFileAttributes("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll",
                                    platform::FILE_ATTRIBUTE_NORMAL);
    }
}

} // namespace
