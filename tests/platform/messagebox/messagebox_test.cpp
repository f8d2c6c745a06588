#include "platform/machine/machine.h"
#include "platform/messagebox/messagebox.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace platform;
using A = MessageBoxAnswer;

namespace {

// One box to show, the answer its default button gives, and the name under which its set of
// buttons is recorded.
struct DefaultCase {
    std::uint32_t flags;
    A answer;
    const char* buttons;
};

// The box's default button answers when nothing is queued; a default beyond the last button is
// the first.
const DefaultCase kDefaults[] = {
    {mb::kOk, A::Ok, "ok"},
    {mb::kOkCancel, A::Ok, "okcancel"},
    {mb::kOkCancel | mb::kDefButton2, A::Cancel, "okcancel"},
    {mb::kYesNo, A::Yes, "yesno"},
    {mb::kYesNo | mb::kDefButton2, A::No, "yesno"},
    {mb::kYesNo | mb::kDefButton3, A::Yes, "yesno"},
    {mb::kYesNoCancel | mb::kDefButton3, A::Cancel, "yesnocancel"},
    {mb::kAbortRetryIgnore | mb::kDefButton2, A::Retry, "abortretryignore"},
    {mb::kRetryCancel, A::Retry, "retrycancel"},
};

TEST(MessageBox, DefaultButtonAnswersAndEveryBoxIsRecorded) {
    arcus_test::TempMachine machine;
    for (const auto& c : kDefaults)
        EXPECT_EQ(showMessageBox(0, "text", "caption", c.flags), c.answer) << std::hex << c.flags;
    auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), std::size(kDefaults));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].buttons, kDefaults[i].buttons);
        EXPECT_EQ(boxes[i].answer, answerName(kDefaults[i].answer));
        // The first record has no predecessor; from then on the sequence must strictly grow, so
        // boxes can be put in order by it.
        if (i) {
            EXPECT_GT(boxes[i].sequence, boxes[i - 1].sequence);
        }
    }
}

TEST(MessageBox, RecordsTextCaptionAndIcon) {
    arcus_test::TempMachine machine;
    const std::pair<std::uint32_t, const char*> icons[] = {{0, "none"},
                                                           {mb::kIconError, "error"},
                                                           {mb::kIconQuestion, "question"},
                                                           {mb::kIconWarning, "warning"},
                                                           {mb::kIconInformation, "information"}};
    // The icon's name ends the text, so each record can be matched to the flag that made it. The
    // line break inside the text must survive recording.
    for (const auto& [flag, name] : icons)
        showMessageBox(0, std::string("You must restart the application to activate the changes.\n") + name,
                       "ASIO Driver", flag);
    auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), std::size(icons));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].icon, icons[i].second);
        EXPECT_EQ(boxes[i].caption, "ASIO Driver");
        EXPECT_EQ(boxes[i].text, std::string("You must restart the application to activate the changes.\n") +
                                     icons[i].second);
    }
}

TEST(MessageBox, ScriptedAnswersAreTakenInOrder) {
    arcus_test::TempMachine machine;
    queueMessageBoxAnswer(A::No);
    queueMessageBoxAnswer(A::Cancel);
    queueMessageBoxAnswer(A::Yes); // not a button of the OK box that takes it
    EXPECT_EQ(showMessageBox(0, "a", "c", mb::kYesNo), A::No);
    EXPECT_EQ(showMessageBox(0, "b", "c", mb::kOkCancel), A::Cancel);
    // Yes does not fit an OK box, so the default Ok is returned, and Ok is also what the record
    // holds.
    EXPECT_EQ(showMessageBox(0, "c", "c", mb::kOk), A::Ok);
    EXPECT_EQ(showMessageBox(0, "d", "c", mb::kYesNo), A::Yes) << "the queue is used up";
    auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].answer, "no");
    EXPECT_EQ(boxes[1].answer, "cancel");
    EXPECT_EQ(boxes[2].answer, "ok");

    clearMessageBoxes();
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST(MessageBox, WithoutAMachineTheDefaultButtonStillAnswers) {
    // Earlier tests keep their machines as locals, so none may be current by now. With no machine
    // there is nowhere to record, and the list stays empty.
    ASSERT_EQ(Machine::current(), nullptr);
    EXPECT_EQ(showMessageBox(0, "t", "c", mb::kYesNoCancel | mb::kDefButton2), A::No);
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST(MessageBox, AnswerNamesRoundTrip) {
    for (A a : {A::Ok, A::Cancel, A::Abort, A::Retry, A::Ignore, A::Yes, A::No}) {
        A back = A::Ok;
        ASSERT_TRUE(parseAnswerName(answerName(a), &back)) << answerName(a);
        EXPECT_EQ(back, a);
    }
    // A name that is not known must leave the caller's value alone, so this starts as something
    // other than the first answer.
    A unchanged = A::No;
    EXPECT_FALSE(parseAnswerName("maybe", &unchanged));
    EXPECT_EQ(unchanged, A::No);
}

} // namespace
