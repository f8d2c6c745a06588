#pragma once

// The journal of an operation list: a file in the temporary folder to which the list writes, before
// each step that changes the machine, what an undo of that step needs, so that a Setup started
// after one that was killed can take back what the killed one had done (recovery.h).
//
// A journal is written by appending records, one line each, ended by " ;"; a line cut short by a
// kill lacks the end and is passed over when the journal is read. The program writing a journal
// holds it open without sharing it for writing or deletion, so that no other Setup takes a live
// journal for the journal of a program that was killed.
//
// With the environment variable ARCUS12_SETUP_PAUSE_AT=N a program stops for good once it has
// written its N-th record (counted over every journal it writes), for a test to kill it there;
// with ARCUS12_SETUP_PAUSE_AT=NAME, once it has written the first record with a field NAME.
//
// Threads: one thread at a time per journal.

#include "platform/kernel/handle.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace setup {

inline constexpr const char* kJournalPrefix = "~kj";

// What happened (the verb), to which operation of the list (its place, -1 for the list itself),
// and named fields; a name may come several times.
struct JournalRecord {
    std::string verb;
    int operation = -1;
    std::vector<std::pair<std::string, std::string>> fields;

    JournalRecord& add(const std::string& name, const std::string& value);
    // The first field of the name; empty when there is none.
    std::string get(const std::string& name) const;
    std::vector<std::string> getAll(const std::string& name) const;
};

// One line without its line end, and back; false for a line that is not a whole record.
std::string encodeRecord(const JournalRecord& record);
bool decodeRecord(const std::string& line, JournalRecord& record);

class Journal {
public:
    // A new journal "~kj<hex>.TMP" in `folder`; null when none can be made.
    static std::unique_ptr<Journal> create(const std::string& folder);
    // The journal at `path` with the records it holds; null while another program holds it.
    static std::unique_ptr<Journal> adopt(const std::string& path, std::vector<JournalRecord>& records);
    ~Journal(); // closes the file and leaves it
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // False when the record could not be written whole.
    bool append(const JournalRecord& record);
    const std::string& path() const { return m_path; }
    // Closes the file and deletes it.
    void remove();

private:
    Journal(platform::Handle file, std::string path) : m_file(file), m_path(std::move(path)) {}

    platform::Handle m_file;
    std::string m_path;
};

// The journals in `folder`, whoever wrote them, in name order.
std::vector<std::string> journalsIn(const std::string& folder);

} // namespace setup
