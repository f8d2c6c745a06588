/*
 * Takes a journal through its life on a temporary machine: created, appended to, let go, cut
 * short, adopted and removed; single lines are also given straight to the decoder. Holding a
 * journal is tied to the object's lifetime, so the nested scopes are what lets the next adoption
 * succeed. The records adoption fills in are the evidence of what survived.
 */
#include "platform/files/files.h"
#include "setup/journal.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace setup;
using namespace setup_test;

namespace {

const std::string kTemp = "C:\\WINDOWS\\TEMP";

std::vector<std::string> verbs(const std::vector<JournalRecord>& records) {
    std::vector<std::string> result;
    for (const auto& record : records)
        result.push_back(record.verb);
    return result;
}

TEST(Journal, RecordsCarryAnyBytesAndARecordCutShortIsPassedOver) {
    arcus_test::TempMachine machine({}, true);
    // Holds NUL, line ends, blanks and the format's own marks, so the value comes back equal only
    // if they are escaped.
    std::string every;
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    std::string path;
    {
        auto journal = Journal::create(kTemp);
        ASSERT_TRUE(journal);
        path = journal->path();
        EXPECT_EQ(journal->path().rfind(kTemp + "\\~kj", 0), 0u) << journal->path();
        std::vector<JournalRecord> records;
        EXPECT_FALSE(Journal::adopt(path, records)) << "not while its program holds it";
        ASSERT_TRUE(journal->append({"first", -1, {{"every byte", every}, {"", ""}, {"a=b ;", "c d ;"}}}));
        ASSERT_TRUE(journal->append({"second", 7, {}}));
    }
    // A kill in the middle of the second record.
    std::string text = readFile(path);
    // Four bytes are fewer than the second record takes, so the first stays whole.
    writeFile(path, text.substr(0, text.size() - 4));
    std::vector<JournalRecord> records;
    {
        auto journal = Journal::adopt(path, records);
        ASSERT_TRUE(journal);
        EXPECT_EQ(verbs(records), std::vector<std::string>{"first"});
        ASSERT_TRUE(journal->append({"third", 2, {}}));
    }
    auto journal = Journal::adopt(path, records);
    ASSERT_TRUE(journal);
    EXPECT_EQ(verbs(records), (std::vector<std::string>{"first", "third"})) << "the cut record stays apart";
    EXPECT_EQ(records[0].get("every byte"), every);
    EXPECT_EQ(records[0].getAll("a=b ;"), std::vector<std::string>{"c d ;"});
    EXPECT_EQ(records[1].operation, 2);
    EXPECT_EQ(journalsIn(kTemp), std::vector<std::string>{path});
    journal->remove();
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(journalsIn(kTemp).empty());
}

TEST(Journal, LinesThatAreNotWholeRecordsAreRefused) {
    // Among these are an escape with one digit and a line without its closing mark. Operation -2
    // is refused, though -1 was accepted above.
    for (const char* line : {"", ";", "verb ;", "verb 1", "verb x ;", "verb 1 name ;", "verb 1 a=%4 ;",
                             "verb -2 ;", "verb 1 a=b"}) {
        SCOPED_TRACE(line);
        JournalRecord record;
        EXPECT_FALSE(decodeRecord(line, record));
    }
    JournalRecord record;
    // Hex 41 is the letter A and the b stands for itself, giving "Ab".
    ASSERT_TRUE(decodeRecord("verb 3 a=%41b ;", record));
    EXPECT_EQ(record.get("a"), "Ab");
}

} // namespace
