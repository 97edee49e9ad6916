/*
 * Takes the lock with an exclusive transaction in the constructor and gives it up by COMMIT in
 * release() or by closing the connection, which rolls back a transaction still open; nothing is
 * written in between.
 */
#pragma once
// Another program's connection holding a store's write lock until released.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace test {

class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    ~LockHolder() { sqlite3_close(db_); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void release() { EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace test
