/*
 * Checks what a registry write does while a second SQLite connection holds the database file. The
 * test stores 1, takes the lock in a nested scope and tries to store 2, which must fail with an
 * error text naming the file and the lock. After the scope ends, the value must still read 1.
 */
#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace platform::registry;

namespace {

// Another program in the middle of a long write: it holds the write lock until destroyed.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &m_db), SQLITE_OK);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until a statement needed
        // it.
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LockHolder() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

TEST(RegistryDatabase, LockedDatabaseIsReportedWithItsFileAndLosesNothing) {
    arcus_test::TempMachine machine;
    Key key = nullptr;
    ASSERT_EQ(createKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kept", &key), kSuccess);
    std::uint32_t one = 1;
    ASSERT_EQ(setValue(key, "Value", ValueType::Dword, &one, 4), kSuccess);
    {
        // The braces bound the lock's life, so the read below runs after the rollback.
        LockHolder other(machine.machine().registryFile());
        std::uint32_t two = 2;
        EXPECT_EQ(setValue(key, "Value", ValueType::Dword, &two, 4), kBadDatabase);
        EXPECT_NE(lastErrorText().find(machine.machine().registryFile().string()), std::string::npos)
            << lastErrorText();
        EXPECT_NE(lastErrorText().find("locked"), std::string::npos) << lastErrorText();
    }
    std::uint32_t value = 0, size = 4;
    EXPECT_EQ(queryValue(key, "Value", nullptr, &value, &size), kSuccess);
    EXPECT_EQ(value, 1u);
    closeKey(key);
}

} // namespace
