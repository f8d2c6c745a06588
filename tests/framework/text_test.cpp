// The framework's strings, files and message box: formatting beyond any fixed buffer, the
// program's string table, pieces of a text, a file read after skipping its start, and a message
// box captioned with the program's name.

#include "framework/application.h"
#include "framework/file.h"
#include "framework/messagebox.h"
#include "framework/text.h"

#include "platform/dialog/dialogcodes.h"
#include "platform/messagebox/messagebox.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace fw;

namespace {

// Three separate checks of the framework's helpers: texts are compared directly, while the file
// and message box tests work on a TempMachine, which supplies drive C and records the boxes shown.
TEST(Text, FormatsLoadsAndCuts) {
    // The result is 1005 characters long: the thousand, then "/1.0a", where 10 printed with %02x
    // becomes "0a".
    std::string long_(1000, 'x');
    EXPECT_EQ(CText::Format("%s/%x.%02x", long_.c_str(), 1, 10).str(), long_ + "/1.0a");
    // Static, so the table stays valid for as long as the program runs, beyond the end of this
    // test.
    static const StringResource table[] = {{130, "TheARCUS 12 USB device could not be found!"}};
    SetStringTable(table);
    EXPECT_EQ(CText::Load(130), "TheARCUS 12 USB device could not be found!");
    EXPECT_TRUE(CText::Load(131).IsEmpty());
    CText path("C:\\Firmware\\new.BIN");
    // The search starts at 3, past the backslash at index 2, and finds the one after "Firmware" at
    // 11; the file name therefore begins at 12.
    EXPECT_EQ(path.Find("\\", 3), 11);
    EXPECT_EQ(path.Find("zip"), -1);
    EXPECT_EQ(path.Mid(12).MakeUpper(), "NEW.BIN");
    EXPECT_EQ(path.Left(2), "C:");
    EXPECT_EQ(path.Right(3), "BIN");
    // Asking for more characters than there are gives the whole text.
    EXPECT_EQ(path.Right(99), path);
    EXPECT_EQ(CText("  a b \t").Trim(), "a b");
}

TEST(File, ReadsWhatFollowsTheSkippedStart) {
    arcus_test::TempMachine machine;
    // The stream is a temporary, closed at the end of this statement, so the data is written out
    // before the file is opened below.
    std::ofstream(machine.machine().driveC() / "data.bin", std::ios::binary) << "0123456789";
    CFile file;
    // Opened in another letter case than it was created with: names on the simulated drive match
    // regardless of case.
    ASSERT_TRUE(file.Open("C:\\DATA.bin", CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(file.GetLength(), 10u);
    ASSERT_TRUE(file.Skip(4));
    // The 100 is an upper bound; the six bytes left after the skip are all that come.
    auto rest = file.ReadAll(100);
    EXPECT_EQ(std::string(rest.begin(), rest.end()), "456789");
    EXPECT_FALSE(file.Skip(1)) << "at the end";
    EXPECT_FALSE(CFile().Open("C:\\missing.bin", CFile::modeRead));
}

TEST(MessageBox, CarriesTheProgramsNameAndGivesTheAnswer) {
    arcus_test::TempMachine machine;
    CApplication app("Arcus12Cpl");
    // Queued before the box is shown, because the call returns with this answer and waits for
    // nobody.
    platform::queueMessageBoxAnswer(platform::MessageBoxAnswer::No);
    EXPECT_EQ(MessageBox("Overwrite?", platform::mb::kYesNo), platform::IDNO);
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Arcus12Cpl");
    EXPECT_EQ(boxes[0].buttons, "yesno");
}

} // namespace
