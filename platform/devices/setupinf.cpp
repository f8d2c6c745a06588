/*
 * Opens INF files as handles and answers queries on their sections, lines and fields.
 * setupOpenInfFile parses the whole file once and puts it in the handle table; the finders then
 * fill an InfContext, a handle with two indexes, which the field and text getters resolve again
 * through lineOf on each call. Failures are reported through the thread's last error, and text
 * leaves through giveText. setupDiGetINFClass stands apart: it reads the file itself and makes no
 * handle.
 */
#include "platform/devices/setupinf.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/devices/inf_parser.h"
#include "platform/devices/inf_reader.h"

#include <cstring>

namespace platform {

using devices::InfFile;
using devices::InfLine;

namespace {

// The parsed file behind an HINF. It is const after construction, so several threads can read it
// without a lock, and a call that holds the shared_ptr keeps it alive even if the handle is closed
// meanwhile.
class InfObject final : public KernelObject {
public:
    explicit InfObject(InfFile file) : file(std::move(file)) {}
    // An HINF is to be given back through setupCloseInfFile, not the general handle close.
    bool closableByCloseHandle() const override { return false; }
    const InfFile file;
};

bool fail(std::uint32_t error) {
    setLastError(error);
    return false;
}

// The line a context names, or null with the last error set; `inf` keeps the file alive.
const InfLine* lineOf(const InfContext* context, std::shared_ptr<InfObject>& inf) {
    if (!context) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Looked up anew for each call, so a context that outlives its handle fails here instead of
    // reaching freed lines.
    inf = lookupHandleAs<InfObject>(context->inf);
    if (!inf) {
        setLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto& sections = inf->file.sections();
    // The context is plain data the caller can alter, so both indexes are checked, the section
    // first because the line test indexes with it.
    if (context->section >= sections.size() || context->line >= sections[context->section].lines.size()) {
        setLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &sections[context->section].lines[context->line];
}

// Shared rule for handing out text. The size counts the terminator: "abc" needs 4. On failure the
// buffer is left untouched.
bool giveText(const std::string& text, char* buffer, std::uint32_t size, std::uint32_t* required) {
    auto needed = static_cast<std::uint32_t>(text.size() + 1);
    // Set before the checks, so a call that fails for a small buffer still learns the size to
    // allocate.
    if (required)
        *required = needed;
    if (!buffer && size == 0)
        return true;
    if (!buffer)
        return fail(ERROR_INVALID_PARAMETER);
    if (size < needed)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, text.c_str(), needed);
    return true;
}

// Position of the first section with that name, ignoring case; a later section of the same name is
// not reached.
std::optional<std::uint32_t> sectionIndex(const InfFile& file, const std::string& name) {
    const auto& sections = file.sections();
    for (std::uint32_t i = 0; i < sections.size(); ++i)
        if (devices::sameNoCase(sections[i].name, name))
            return i;
    return std::nullopt;
}

} // namespace

HINF setupOpenInfFile(const std::string& path, std::uint32_t style, std::uint32_t* errorLine) {
    if (errorLine)
        *errorLine = 0;
    // A bit test: INF_STYLE_OLDNT | INF_STYLE_WIN4 (0x3) passes, INF_STYLE_OLDNT alone does not.
    if (!(style & INF_STYLE_WIN4)) {
        setLastError(ERROR_WRONG_INF_STYLE);
        return INVALID_HANDLE_VALUE;
    }
    std::uint32_t line = 0;
    auto file = devices::readInfFile(path, line);
    if (errorLine)
        *errorLine = line;
    // The last error stays as readInfFile left it.
    if (!file)
        return INVALID_HANDLE_VALUE;
    if (!file->isWin4Style()) {
        setLastError(ERROR_WRONG_INF_STYLE);
        return INVALID_HANDLE_VALUE;
    }
    Handle handle = insertHandle(std::make_shared<InfObject>(std::move(*file)));
    // The handle table signals failure with 0, but callers of this function test for
    // INVALID_HANDLE_VALUE.
    if (handle == 0) {
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

void setupCloseInfFile(HINF inf) {
    // The typed lookup keeps a handle of another kind from being removed here.
    if (lookupHandleAs<InfObject>(inf))
        removeHandle(inf);
}

bool setupFindFirstLine(HINF handle, const std::string& section, const char* key, InfContext* context) {
    auto inf = lookupHandleAs<InfObject>(handle);
    if (!inf)
        return fail(ERROR_INVALID_HANDLE);
    if (!context)
        return fail(ERROR_INVALID_PARAMETER);
    auto index = sectionIndex(inf->file, section);
    if (!index)
        return fail(ERROR_LINE_NOT_FOUND);
    const auto& lines = inf->file.sections()[*index].lines;
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
        // A null key accepts the first line; with a key given, lines that have none are passed
        // over.
        if (key && !(lines[i].key && devices::sameNoCase(*lines[i].key, key)))
            continue;
        *context = {handle, *index, i};
        return true;
    }
    return fail(ERROR_LINE_NOT_FOUND);
}

// Steps by index within the section. `next` may be the same object as `current`, since the new
// context is built in full before it is assigned.
bool setupFindNextLine(const InfContext* current, InfContext* next) {
    std::shared_ptr<InfObject> inf;
    if (!lineOf(current, inf))
        return false;
    if (!next)
        return fail(ERROR_INVALID_PARAMETER);
    if (current->line + 1 >= inf->file.sections()[current->section].lines.size())
        return fail(ERROR_LINE_NOT_FOUND);
    *next = {current->inf, current->section, current->line + 1};
    return true;
}

// An empty section gives 0, while a bad handle and a missing section both give -1 and differ only
// in the last error.
std::int32_t setupGetLineCount(HINF handle, const std::string& section) {
    auto inf = lookupHandleAs<InfObject>(handle);
    if (!inf) {
        setLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    auto index = sectionIndex(inf->file, section);
    if (!index) {
        setLastError(ERROR_SECTION_NOT_FOUND);
        return -1;
    }
    return static_cast<std::int32_t>(inf->file.sections()[*index].lines.size());
}

// Does not count the key. 0 means either a line without fields or a context that failed in lineOf,
// which then set the last error.
std::uint32_t setupGetFieldCount(const InfContext* context) {
    std::shared_ptr<InfObject> inf;
    const InfLine* line = lineOf(context, inf);
    return line ? static_cast<std::uint32_t>(line->fields.size()) : 0;
}

bool setupGetStringField(const InfContext* context, std::uint32_t index, char* buffer, std::uint32_t size,
                         std::uint32_t* required) {
    std::shared_ptr<InfObject> inf;
    const InfLine* line = lineOf(context, inf);
    if (!line)
        return false;
    if (index == 0)
        return line->key ? giveText(*line->key, buffer, size, required) : fail(ERROR_INVALID_PARAMETER);
    // With two fields, indexes 1 and 2 pass and 3 fails; index - 1 below turns them into vector
    // positions.
    if (index > line->fields.size())
        return fail(ERROR_INVALID_PARAMETER);
    return giveText(line->fields[index - 1], buffer, size, required);
}

bool setupGetLineText(const InfContext* context, char* buffer, std::uint32_t size, std::uint32_t* required) {
    std::shared_ptr<InfObject> inf;
    const InfLine* line = lineOf(context, inf);
    if (!line)
        return false;
    // The key is left out and no quoting is put back: fields a and b give "a,b", and a line
    // without fields gives an empty string of size 1.
    std::string text;
    for (std::size_t i = 0; i < line->fields.size(); ++i)
        text += (i ? "," : "") + line->fields[i];
    return giveText(text, buffer, size, required);
}

bool setupDiGetINFClass(const std::string& path, Guid* classGuid, char* className, std::uint32_t size,
                        std::uint32_t* required) {
    if (!classGuid)
        return fail(ERROR_INVALID_PARAMETER);
    std::uint32_t line = 0;
    auto file = devices::readInfFile(path, line);
    if (!file)
        return false;
    auto text = file->value("Version", "ClassGUID");
    auto guid = text ? parseGuid(*text) : std::nullopt;
    if (!guid)
        return fail(ERROR_INVALID_CLASS);
    *classGuid = *guid;
    // The identifier is already stored at this point, so a class name buffer that is too small
    // fails the call but leaves classGuid filled. A missing Class entry yields an empty name.
    return giveText(file->value("Version", "Class").value_or(""), className, size, required);
}

} // namespace platform
