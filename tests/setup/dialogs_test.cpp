// The setup and uninstall dialogs on Qt's offscreen platform: their layout, and their flows with
// the machine's message boxes answered as `machine messages --answer` would.

#include "platform/files/files.h"
#include "platform/messagebox/messagebox.h"
#include "setup/messages.h"
#include "setup/setupdialog.h"
#include "setup/uninstalldialog.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace setup;
using namespace setup_test;
using platform::MessageBoxAnswer;

namespace {

// The text must match exactly, "&" included. Hidden buttons are found too, so callers that care
// also check isVisible(); null means that no button has this text.
QPushButton* button(QDialog& dialog, const char* text) {
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The visible label's text (the final message), empty when none is shown.
std::string shownLabel(QDialog& dialog) {
    // A child counts as visible only once the dialog itself is shown, so call show() first.
    for (auto* label : dialog.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            return label->text().toStdString();
    return {};
}

// Handles events until `done` holds or a generous while has passed.
template <typename Done> bool waitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(20);
    // Asked once more after the loop, so that a condition met during the last wait still counts.
    return done();
}

class Dialogs : public ::testing::Test {
protected:
    // Declared before module, because members are initialised in this order and layPackage() needs
    // the machine's drive.
    arcus_test::TempMachine machine{{}, true};
    std::string module = layPackage();
};

TEST_F(Dialogs, WithoutAgreementOrPictureInstallSitsBesideExitAndTheDialogShrinks) {
    SetupDialog dialog(module);
    ASSERT_TRUE(dialog.initialise());
    dialog.show();
    QPushButton* install = button(dialog, "&Install");
    QPushButton* exit = button(dialog, "E&xit");
    ASSERT_TRUE(install && exit);
    EXPECT_EQ(dialog.windowTitle().toStdString(), kCaption);
    // 342 x 215 units, less the picture (112 units and 8 pixels) and the agreement's height (147).
    EXPECT_EQ(dialog.size(), QSize(513 - 176, 349 - 239));
    // A unit is 1.5 pixels wide, so 342 units make 513 pixels and the picture 168 + 8 = 176. The
    // buttons move by the same amounts: Exit goes to x 432 - 176 = 256 and y 315 - 239 = 76, and
    // Install to x 256 - 8 - 75 = 173.
    EXPECT_EQ(exit->geometry(), QRect(432 - 176, 315 - 239, 75, 23));
    EXPECT_EQ(install->geometry(), QRect(exit->x() - 8 - 75, exit->y(), 75, 23));
    EXPECT_TRUE(install->isEnabled() && install->isDefault());
    EXPECT_EQ(shownLabel(dialog), kMsgPressInstall);
    // Drawn in the template's font, the prompt fits its one-line status line.
    for (auto* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
    }
}

TEST_F(Dialogs, InstallRunsAndOffersTheRestart) {
    SetupDialog dialog(module);
    ASSERT_TRUE(dialog.initialise());
    dialog.show();
    // The installation runs to its end inside the click, so finished() can be checked at once,
    // without waiting as the uninstaller's test does.
    QTest::mouseClick(button(dialog, "&Install"), Qt::LeftButton);
    EXPECT_TRUE(dialog.finished());
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMsgSetupSuccessful);
    EXPECT_EQ(boxes[0].icon, "information");
    EXPECT_EQ(shownLabel(dialog), kMsgFinishedReboot);
    QPushButton* reboot = button(dialog, "&Reboot now");
    ASSERT_TRUE(reboot && reboot->isVisible());
    EXPECT_TRUE(reboot->isDefault());
    EXPECT_TRUE(button(dialog, kMsgRebootLater)) << "Exit became Reboot later";
    QTest::mouseClick(reboot, Qt::LeftButton);
    EXPECT_TRUE(dialog.rebootRequested());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(Dialogs, LeavingBeforeTheInstallationAsksFirst) {
    SetupDialog dialog(module);
    ASSERT_TRUE(dialog.initialise());
    dialog.show();
    // The answer has to be queued before the box opens, since reject() asks and acts on the answer
    // before it returns.
    platform::queueMessageBoxAnswer(MessageBoxAnswer::No);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog";
    platform::queueMessageBoxAnswer(MessageBoxAnswer::Yes);
    QTest::mouseClick(button(dialog, "E&xit"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Closing the dialog and pressing Exit lead to the same question, so its text is recorded
    // twice.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{kMsgExitSetup, kMsgExitSetup}));
}

TEST_F(Dialogs, AnUnreadableInfEndsTheSetupBeforeItShows) {
    writeFile("C:\\Package\\ARCUS12U.inf", "");
    SetupDialog dialog(module);
    EXPECT_FALSE(dialog.initialise());
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{
                  "An error occured while processing file C:\\Package\\ARCUS12U.inf. Setup will abort."});
    // A plain rejection would leave QDialog::Rejected, which is 0; -1 tells the failed start apart
    // from it.
    EXPECT_EQ(dialog.result(), -1);
}

TEST_F(Dialogs, NoToTheUninstallQuestionChangesNothing) {
    // Taken before the dialog exists, so that a change made by its constructor would show as well.
    std::string drive = driveListing();
    UninstallDialog dialog("C:\\WINDOWS\\Kelvarinwerk\\Setup.exe");
    platform::queueMessageBoxAnswer(MessageBoxAnswer::No);
    EXPECT_FALSE(dialog.initialise());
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
    const Case cases[] = {{true, kMsgRemovedReboot, kMsgRebootLater}, {false, kMsgRemoveFailed, kMsgExit}};
    // Both cases run on the same machine, so each lays the folder and the DLL anew before its
    // dialog starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        platform::createDirectory("C:\\WINDOWS\\Kelvarinwerk");
        platform::copyFile("C:\\Package\\ARCUS12U.dll", "C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll", false);
        if (!c.installed)
            platform::setFileAttributes("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll",
                                        platform::FILE_ATTRIBUTE_READONLY);
        UninstallDialog dialog("C:\\WINDOWS\\Kelvarinwerk\\Setup.exe");
        // The question is asked within initialise(), so Yes must be waiting by then.
        platform::queueMessageBoxAnswer(MessageBoxAnswer::Yes);
        ASSERT_TRUE(dialog.initialise());
        dialog.show();
        // The removal goes on after show() returns, so events are handled until the final message
        // appears. Should it never come, the wait gives up after 60 seconds and the test fails
        // here.
        ASSERT_TRUE(waitUntil([&] { return shownLabel(dialog) == c.message; }));
        QPushButton* exit = button(dialog, c.exit);
        ASSERT_TRUE(exit && exit->isVisible() && exit->isEnabled());
        // Exit is the default button only after a failure; after a success it reads "Reboot later"
        // and gives up that place.
        EXPECT_EQ(exit->isDefault(), !c.installed);
        // After a failure the restart button may be absent or merely hidden; both count as not
        // offered.
        EXPECT_EQ(button(dialog, kMsgRebootNow) != nullptr && button(dialog, kMsgRebootNow)->isVisible(),
                  c.installed);
        QTest::mouseClick(exit, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        platform::setFileAttributes("C:\\WINDOWS\\Kelvarinwerk\\ARCUS12U.dll",
                                    platform::FILE_ATTRIBUTE_NORMAL);
    }
}

} // namespace
