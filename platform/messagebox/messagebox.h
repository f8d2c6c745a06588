#pragma once

// The system message box (the role of MessageBoxA). Every box is recorded in the current machine
// (text, caption, icon, buttons, answer). It does not block: it is answered from the machine's queue
// of scripted answers, or with its default button when the queue is empty.
//
// Threads: any thread; modal for the calling thread.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Flags as MessageBoxA takes them.
namespace mb {
constexpr std::uint32_t kOk = 0x0;
constexpr std::uint32_t kOkCancel = 0x1;
constexpr std::uint32_t kAbortRetryIgnore = 0x2;
constexpr std::uint32_t kYesNoCancel = 0x3;
constexpr std::uint32_t kYesNo = 0x4;
constexpr std::uint32_t kRetryCancel = 0x5;
constexpr std::uint32_t kIconError = 0x10;
constexpr std::uint32_t kIconQuestion = 0x20;
constexpr std::uint32_t kIconWarning = 0x30;
constexpr std::uint32_t kIconInformation = 0x40;
constexpr std::uint32_t kDefButton2 = 0x100;
constexpr std::uint32_t kDefButton3 = 0x200;
} // namespace mb

// Answers, as MessageBoxA returns them.
enum class MessageBoxAnswer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// `owner` is an opaque window handle value, 0 for none.
MessageBoxAnswer showMessageBox(std::uintptr_t owner, const std::string& text, const std::string& caption,
                                std::uint32_t flags);

struct RecordedMessageBox {
    std::int64_t sequence;
    std::string text;
    std::string caption;
    std::string icon;    // "none", "error", "question", "warning", "information"
    std::string buttons; // "ok", "okcancel", "yesno", "yesnocancel", ...
    std::string answer;  // "ok", "cancel", "yes", "no"
};

// Everything shown in the current machine so far, oldest first.
std::vector<RecordedMessageBox> recordedMessageBoxes();
// Queues an answer for the next box shown in the current machine (by any process). A queued
// answer that is not one of that box's buttons is used up and the default button answers.
void queueMessageBoxAnswer(MessageBoxAnswer answer);
// Forgets the recorded boxes and the queued answers of the current machine.
void clearMessageBoxes();
// "ok", "cancel", ... and back; false for a word that is no answer.
std::string answerName(MessageBoxAnswer answer);
bool parseAnswerName(const std::string& name, MessageBoxAnswer* answer);

} // namespace platform
