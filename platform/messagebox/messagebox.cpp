#include "platform/messagebox/messagebox.h"
#include "platform/machine/database.h"
#include "platform/machine/machine.h"

#include <array>
#include <cstdio>

namespace platform {

namespace {

using A = MessageBoxAnswer;

// Only the first `count` entries of `buttons` are real; the rest are zero, which is no answer, so
// loops must stop at `count`.
struct ButtonSet {
    const char* name;
    std::size_t count;
    std::array<A, 3> buttons;
};

// Indexed by the low four bits of the flags; anything unknown shows a plain OK box.
constexpr std::array kButtonSets{
    ButtonSet{"ok", 1, {A::Ok}},
    ButtonSet{"okcancel", 2, {A::Ok, A::Cancel}},
    ButtonSet{"abortretryignore", 3, {A::Abort, A::Retry, A::Ignore}},
    ButtonSet{"yesnocancel", 3, {A::Yes, A::No, A::Cancel}},
    ButtonSet{"yesno", 2, {A::Yes, A::No}},
    ButtonSet{"retrycancel", 2, {A::Retry, A::Cancel}},
};

// Serves both directions, and the names are written to the database, so renaming one leaves older
// records with the former word.
constexpr std::array<std::pair<A, const char*>, 7> kAnswerNames{{
    {A::Ok, "ok"},
    {A::Cancel, "cancel"},
    {A::Abort, "abort"},
    {A::Retry, "retry"},
    {A::Ignore, "ignore"},
    {A::Yes, "yes"},
    {A::No, "no"},
}};

const ButtonSet& buttonSet(std::uint32_t flags) {
    std::uint32_t index = flags & 0xF;
    return index < kButtonSets.size() ? kButtonSets[index] : kButtonSets[0];
}

// The icon is a number in bits 4 to 7, not a set of bits: warning is 0x30, which also contains the
// bits of error and question, so the whole field is compared.
const char* iconName(std::uint32_t flags) {
    switch (flags & 0xF0) {
    case mb::kIconError:
        return "error";
    case mb::kIconQuestion:
        return "question";
    case mb::kIconWarning:
        return "warning";
    case mb::kIconInformation:
        return "information";
    default:
        return "none";
    }
}

A defaultButton(std::uint32_t flags) {
    const ButtonSet& set = buttonSet(flags);
    // Bits 8 to 11 hold a zero-based index: 0x104 is yes/no with No as default, while 0x204 asks
    // for a third button and gets Yes.
    std::size_t index = (flags >> 8) & 0xF;
    // A default button the box does not have falls back to the first, as the system does.
    return set.buttons[index < set.count ? index : 0];
}

bool hasButton(std::uint32_t flags, A answer) {
    const ButtonSet& set = buttonSet(flags);
    for (std::size_t i = 0; i < set.count; ++i)
        if (set.buttons[i] == answer)
            return true;
    return false;
}

void reportFailure(Database& db, int code, const char* what) {
    std::fprintf(stderr, "message box %s: %s\n", what, db.describeFailure(code).c_str());
}

// Takes the oldest queued answer and records the box, in one transaction so that two programs
// showing boxes at once never take the same answer.
A answerAndRecord(Database& db, const std::string& text, const std::string& caption, std::uint32_t flags) {
    A answer = defaultButton(flags);
    auto lock = db.lock();
    Transaction tx(db);
    if (tx.begun() != 0) {
        reportFailure(db, tx.begun(), "not recorded");
        return answer;
    }
    Statement next(db, "SELECT id, answer FROM message_box_answers ORDER BY id LIMIT 1");
    if (next.step()) {
        auto queued = static_cast<A>(next.integer(1));
        if (hasButton(flags, queued))
            answer = queued;
        Statement take(db, "DELETE FROM message_box_answers WHERE id = ?");
        take.bind(1, next.integer(0));
        take.step();
    }
    Statement record(
        db, "INSERT INTO message_boxes(text, caption, icon, buttons, answer) VALUES (?, ?, ?, ?, ?)");
    record.bind(1, text).bind(2, caption).bind(3, std::string_view(iconName(flags)));
    record.bind(4, std::string_view(buttonSet(flags).name)).bind(5, answerName(answer));
    record.step();
    int rc = !next.ok() ? next.code() : !record.ok() ? record.code() : tx.commit();
    if (rc != 0)
        reportFailure(db, rc, "not recorded");
    return answer;
}

} // namespace

std::string answerName(MessageBoxAnswer answer) {
    for (const auto& [value, name] : kAnswerNames)
        if (value == answer)
            return name;
    // A presenter may return a value outside the enum; 9 is recorded as "9", which parseAnswerName
    // does not accept back.
    return std::to_string(static_cast<int>(answer));
}

// Matches exact lower-case names and leaves `*answer` untouched when it returns false.
bool parseAnswerName(const std::string& name, MessageBoxAnswer* answer) {
    for (const auto& [value, text] : kAnswerNames) {
        if (name != text)
            continue;
        *answer = value;
        return true;
    }
    return false;
}

MessageBoxAnswer showMessageBox(std::uintptr_t, const std::string& text, const std::string& caption,
                                std::uint32_t flags) {
    Machine* machine = Machine::current();
    if (!machine)
        return defaultButton(flags);
    return answerAndRecord(machine->database(), text, caption, flags);
}

std::vector<RecordedMessageBox> recordedMessageBoxes() {
    std::vector<RecordedMessageBox> boxes;
    Machine* machine = Machine::current();
    if (!machine)
        return boxes;
    Database& db = machine->database();
    auto lock = db.lock();
    Statement st(
        db, "SELECT sequence, text, caption, icon, buttons, answer FROM message_boxes ORDER BY sequence");
    while (st.step())
        boxes.push_back({st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});
    // step returns false at the end and on an error alike; ok tells them apart, and the rows read
    // so far are still returned.
    if (!st.ok())
        reportFailure(db, st.code(), "list incomplete");
    return boxes;
}

void queueMessageBoxAnswer(MessageBoxAnswer answer) {
    Machine* machine = Machine::current();
    if (!machine)
        return;
    Database& db = machine->database();
    auto lock = db.lock();
    Statement st(db, "INSERT INTO message_box_answers(answer) VALUES (?)");
    // The queue stores the enum's number, unlike the records, which store names; answerAndRecord
    // casts it back.
    st.bind(1, static_cast<std::int64_t>(answer));
    st.step();
    if (!st.ok())
        reportFailure(db, st.code(), "answer not queued");
}

void clearMessageBoxes() {
    Machine* machine = Machine::current();
    if (!machine)
        return;
    Database& db = machine->database();
    auto lock = db.lock();
    if (auto done = db.execute("DELETE FROM message_boxes; DELETE FROM message_box_answers"); done.isError())
        std::fprintf(stderr, "message boxes not cleared: %s\n", done.error().message().c_str());
}

} // namespace platform
