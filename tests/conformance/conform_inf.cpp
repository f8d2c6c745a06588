// conform_inf: reads each INF case through the platform's INF functions and prints what it read
// beside what Windows reads (answers.h). The files are written to a folder of the temporary
// folder and removed again.

#include "platform/base/lasterror.h"
#include "platform/devices/setupinf.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "tests/conformance/answers.h"
#include "tests/conformance/inf_cases.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace platform;

std::string hex(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS empties an existing file, so nothing of the previous case, written to the same
    // path, remains behind a shorter one.
    Handle file = createFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::uint32_t written = 0;
    // A short write counts as a failure too, so a truncated file is not read as the case.
    bool ok = writeFile(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) &&
              written == bytes.size();
    closeHandle(file);
    return ok;
}

// Field `index` quoted, or the error of asking for it.
std::string field(const InfContext& context, std::uint32_t index) {
    std::vector<char> buffer(8192);
    std::uint32_t required = 0;
    if (!setupGetStringField(&context, index, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                             &required))
        return "(error " + std::to_string(lastError()) + ")";
    // required counts the terminating null: for ab it is 3, and 2 characters are kept. The length
    // comes from it rather than from a search for the null.
    return conformance::quoted(std::string(buffer.data(), required ? required - 1 : 0));
}

// One line: its key (or "(no key)"), its field count and its fields.
std::string lineAnswer(const InfContext& context) {
    std::vector<char> probe(8192);
    std::uint32_t required = 0;
    // Field 0 is the line's key. This first read only tells whether there is one; field then reads
    // it again to quote it.
    std::string answer =
        setupGetStringField(&context, 0, probe.data(), static_cast<std::uint32_t>(probe.size()), &required)
            ? field(context, 0)
            : "(no key)";
    std::uint32_t count = setupGetFieldCount(&context);
    answer += " [" + std::to_string(count) + "]";
    // Values are numbered from 1, after the key. A line with key k and values a and b gives "k"
    // [2] "a" "b".
    for (std::uint32_t i = 1; i <= count; ++i)
        answer += " " + field(context, i);
    return answer;
}

std::string answerFor(const std::string& path, const std::string& section) {
    std::uint32_t errorLine = 0;
    HINF inf = setupOpenInfFile(path, INF_STYLE_WIN4, &errorLine);
    // A file that can't be opened is an answer as well: the error code and the line reported for
    // it are compared like any other text.
    if (inf == INVALID_HANDLE_VALUE)
        return "error " + hex(lastError()) + " line " + std::to_string(errorLine);
    InfContext context;
    std::string answer;
    // The null key matches any line, so the walk starts at the section's first line.
    if (!setupFindFirstLine(inf, section, nullptr, &context)) {
        answer = "no lines " + hex(lastError());
    } else {
        // The first line is already in context, hence the test at the end. The search overwrites
        // context in place, so each line must be turned into text before moving on.
        do
            answer += (answer.empty() ? "" : " | ") + lineAnswer(context);
        while (setupFindNextLine(&context, &context));
    }
    setupCloseInfFile(inf);
    return answer;
}

} // namespace

int main(int argc, char** argv) {
    Machine::boot(argc, argv);
    // The temporary path already ends in a backslash, so none is added.
    std::string folder = getTempPath() + "conform_inf";
    createDirectory(folder);
    std::string path = folder + "\\case.inf";
    conformance::Report report("inf");
    for (const auto& c : conformance::infCases()) {
        if (!writeWhole(path, c.file)) {
            // The failure is reported as this case's answer, without Wine's to match, and the
            // remaining cases still run.
            report.answer(c.id, "(cannot write " + path + ": " + std::to_string(lastError()) + ")",
                          c.windows);
            continue;
        }
        report.answer(c.id, answerFor(path, c.section), c.windows, c.wine);
    }
    // The file goes first, because only an empty folder can be removed.
    deleteFile(path);
    removeDirectory(folder);
    return report.finish();
}
