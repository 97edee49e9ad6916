/*
 * Checks eng::Store against real files: values and their types, groups, durability after a crash,
 * locks held by others, and files that are damaged, foreign, unreadable or read-only. Many tests
 * write through one Store and read through another on the same path, so the answer comes from the
 * disk and not from the writer's memory. Crashes and lost permissions are played out in child
 * processes through EXPECT_EXIT, with the parent inspecting the files afterwards. Open messages go
 * to a string stream, and an empty stream is itself often part of the expected result.
 */
#include "engine/services/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>

#include "tests/engine/services/lock_holder.h"
#include "tests/engine/services/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using eng::Store;
using eng::StoreEntry;
using StoreType = eng::StoreEntry::StoreType;

class StoreTest : public ::testing::Test {
protected:
    // Each call gives a new connection to the same file, and several may be open at once. They
    // share messages_, so a final check for empty text covers all of them.
    std::unique_ptr<Store> open_store() { return Store::open(file_, messages_); }

    // Files whose name starts with "store.db.damaged-".
    std::vector<fs::path> asides() const {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(folder_.path())) {
            const std::string name = item.path().filename().string();
            // Side files of a set-aside store carry the same prefix. They are skipped so that one
            // damaged store counts once.
            if (name.rfind("store.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                found.push_back(item.path());
        }
        // A directory iterator promises no order, so the result is sorted to be repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TempFolder folder_;
    fs::path file_ = folder_ / "store.db";
    std::ostringstream messages_;
};

TEST_F(StoreTest, AbsentKeysGiveTheDefaults) {
    auto store = open_store();
    EXPECT_FALSE(store->HasKey("type"));
    EXPECT_EQ(store->GetInt("type"), 0);
    EXPECT_EQ(store->GetInt("LangNum", -1), -1);
    EXPECT_EQ(store->GetFloat("GameSpeed", 0.3f), 0.3f);
    EXPECT_EQ(store->GetString("Map1", "none"), "none");
    EXPECT_EQ(messages_.str(), "");
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->path(), file_);
}

TEST_F(StoreTest, ValuesSurviveReopeningBitForBit) {
    // Chosen for the edges of the type. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // literal is already rounded to 16777216 before it is stored.
    const std::vector<float> floats = {0.3f, -0.0f, 0.0f, 1e-45f /* smallest subnormal */,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(), 16777217.0f, -2.5f};
    const std::vector<int> ints = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // The length of 10 is given because a constructor without it would stop at the embedded zero
    // byte.
    const std::vector<std::string> strings = {"", "plain", std::string("nul\0inside", 10),
                                              "Привет 你好", "quote ' and \" and ; DROP TABLE kv;"};
    {
        // The inner block destroys this store, so the reads below go through a newly opened one.
        auto store = open_store();
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < strings.size(); ++i) store->SetString("s" + std::to_string(i), strings[i]);
    }
    auto store = open_store();
    // Bits are compared because -0.0f == 0.0f is true and would hide a lost sign. The default of
    // 99 is not among the values, so a missing key cannot pass.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("f" + std::to_string(i), 99)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 99), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store->GetString("s" + std::to_string(i), "default"), strings[i]);
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(StoreTest, EachKeyHasOneTypeAndOtherTypesReadAsDefault) {
    struct Case {
        const char* name;
        void (*set)(Store&);
        StoreType type;
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // in Case.
    const std::vector<Case> cases = {
        {"int", [](Store& s) { s.SetInt("k", 7); }, StoreType::Int},
        {"float", [](Store& s) { s.SetFloat("k", 7.5f); }, StoreType::Float},
        {"string", [](Store& s) { s.SetString("k", "7"); }, StoreType::String},
    };
    auto store = open_store();
    // Every type over every other: the last write decides the type.
    for (const Case& before : cases) {
        // Includes each type over itself, so nine pairs run on the same key. The value left by one
        // pair is overwritten by the first write of the next.
        for (const Case& after : cases) {
            SCOPED_TRACE(std::string(before.name) + " then " + after.name);
            before.set(*store);
            after.set(*store);
            // Only the getter of the last written type may see the value. After a float, for
            // example, GetInt gives -1 and GetString gives "def", with no conversion between
            // types.
            EXPECT_EQ(store->GetInt("k", -1), after.type == StoreType::Int ? 7 : -1);
            EXPECT_EQ(store->GetFloat("k", -1), after.type == StoreType::Float ? 7.5f : -1);
            EXPECT_EQ(store->GetString("k", "def"), after.type == StoreType::String ? "7" : "def");
            // One entry means that the new type replaced the old one instead of being kept beside
            // it. This is an ASSERT because the next line indexes the list.
            ASSERT_EQ(store->list().size(), 1u);
            EXPECT_EQ(store->list()[0].type, after.type);
        }
    }
}

TEST_F(StoreTest, FlagsArePresenceOnly) {
    auto store = open_store();
    // The empty string is a stored value and differs from an absent key, so HasKey is true and the
    // default "x" is not used.
    store->SetString("NoSmoke", "");
    EXPECT_TRUE(store->HasKey("NoSmoke"));
    EXPECT_EQ(store->GetString("NoSmoke", "x"), "");
    store->DeleteKey("NoSmoke");
    EXPECT_FALSE(store->HasKey("NoSmoke"));
    // Deleting what is not there is harmless.
    store->DeleteKey("NoSmoke");
    EXPECT_FALSE(store->HasKey("NoSmoke"));
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(StoreTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    auto store = open_store();
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        messages_.str("");
        // Writes a good value before each bad one, so every pass has something that must survive.
        store->SetFloat("CusPower", 100);
        store->SetFloat("CusPower", bad);
        EXPECT_EQ(store->GetFloat("CusPower"), 100);
        EXPECT_NE(messages_.str().find("CusPower"), std::string::npos) << messages_.str();
        // An absent key stays absent.
        store->SetFloat("Fresh", bad);
        EXPECT_FALSE(store->HasKey("Fresh"));
    }
}

TEST_F(StoreTest, ListIsSortedByKeyWithValuesAsText) {
    auto store = open_store();
    store->SetString("a", "lower");
    store->SetInt("Map2", 2);
    store->SetFloat("GameSpeed", 0.3f);
    store->SetInt("Map10", -10);
    store->SetFloat("FOV", 60);
    store->SetString("NoSmoke", "");
    // The number in the middle of each line below is the entry type as an integer: 0 for Int, 1
    // for Float and 2 for String.
    const std::vector<StoreEntry> entries = store->list();
    std::vector<std::string> lines;
    for (const StoreEntry& e : entries)
        lines.push_back(e.key + "|" + std::to_string(static_cast<int>(e.type)) + "|" + e.value_text);
    // Byte order: upper case before lower case, "Map10" before "Map2".
    EXPECT_EQ(lines, (std::vector<std::string>{"FOV|1|60", "GameSpeed|1|0.3", "Map10|0|-10", "Map2|0|2",
                                               "NoSmoke|2|", "a|2|lower"}));
    EXPECT_EQ(store->find("GameSpeed")->value_text, "0.3");
    EXPECT_FALSE(store->find("missing").has_value());
}

// EXPECT_EXIT runs its block in a child process, so what the parent reads afterwards can only have
// come through the file. std::_Exit skips destructors, which rules out a save made while closing.
TEST_F(StoreTest, EachWriteIsOnDiskBeforeTheCallReturns) {
    // The child dies without closing anything, as a crash would.
    EXPECT_EXIT(
        {
            auto store = Store::open(file_);
            store->SetInt("type", 3);
            store->SetString("ColDamage", "");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto store = open_store();
    EXPECT_EQ(store->GetInt("type"), 3);
    EXPECT_TRUE(store->HasKey("ColDamage"));
}

TEST_F(StoreTest, AGroupIsOneCommitThatACrashLeavesOut) {
    // Commits 1 first, so the test can tell an abandoned group from a store that was lost
    // altogether. The child exits before the group's destructor runs, so neither of its two writes
    // may show.
    open_store()->SetInt("type", 1);
    EXPECT_EXIT(
        {
            auto store = Store::open(file_);
            eng::StoreGroup group(*store);
            store->SetInt("type", 5);
            store->SetFloat("sens", 2);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto store = open_store();
    EXPECT_EQ(store->GetInt("type"), 1);
    EXPECT_FALSE(store->HasKey("sens"));
}

TEST_F(StoreTest, GroupWritesAppearTogetherWhenTheOutermostGroupEnds) {
    auto writer = open_store();
    // A second connection, opened before the group begins, stands for another program looking at
    // the file.
    auto reader = open_store();
    const std::vector<std::string> keys = {"type", "liteexpl", "debries", "glas", "col", "explosion",
                                           "reloadmultiply", "sens", "MscV", "FXV", "FOV", "MastV", "Scat"};
    {
        // Destroyed at the end of the enclosing block, and that is the moment the writes become
        // visible to the reader.
        eng::StoreGroup outer(*writer);
        for (size_t i = 0; i < keys.size(); ++i) {
            // A helper that groups its own writes joins the caller's group.
            eng::StoreGroup inner(*writer);
            writer->SetInt(keys[i], static_cast<int>(i) + 1);
        }
        // The writer sees its own writes at once; another connection sees none yet.
        EXPECT_EQ(writer->GetInt("Scat"), 13);
        for (const std::string& key : keys) EXPECT_FALSE(reader->HasKey(key)) << key;
    }
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reader->GetInt(keys[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(StoreTest, WritesWhileAnotherProgramHoldsTheLockNeverWaitAndLandWhenItIsFreed) {
    {
        // Prepares a value to overwrite and a flag to delete. Without the flag, the delete case
        // would look finished before it began.
        auto store = open_store();
        store->SetInt("type", 1);
        store->SetString("NoSmoke", "");
    }
    struct Case {
        const char* name;
        void (*write)(Store&);
        bool (*landed)(const Store&);
    };
    // Each case pairs a change with a question that is true once a store shows that change. The
    // same question is put to the writer, which must say yes at once, and to a reader, which says
    // yes only after the data is on disk.
    const std::vector<Case> cases = {
        {"int", [](Store& s) { s.SetInt("type", 7); }, [](const Store& s) { return s.GetInt("type") == 7; }},
        {"float", [](Store& s) { s.SetFloat("sens", 2.5f); }, [](const Store& s) { return s.GetFloat("sens") == 2.5f; }},
        {"delete", [](Store& s) { s.DeleteKey("NoSmoke"); }, [](const Store& s) { return !s.HasKey("NoSmoke"); }},
        {"group", [](Store& s) { eng::StoreGroup group(s); s.SetString("Map1", "tower"); },
         [](const Store& s) { return s.GetString("Map1") == "tower"; }},
    };
    // Opened before the lock is taken, so the lock meets the writes and not the opening.
    auto store = open_store();
    test::LockHolder lock(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        c.write(*store);
        // The bound is far shorter than the time the lock is held, so a write that waited for the
        // lock would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        // The game reads its own newest value at once.
        EXPECT_TRUE(c.landed(*store));
    }
    // The three keys are type, sens and Map1; NoSmoke is already missing from the list although
    // its deletion is still pending.
    EXPECT_EQ(store->list().size(), 3u);
    // A separate reader shows the state on disk, where none of the four changes may appear while
    // the lock is held.
    auto reader = Store::open_to_read(file_, messages_);
    for (const Case& c : cases) EXPECT_FALSE(c.landed(*reader)) << c.name;
    lock.release();
    // Durable soon after, while the game goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto all_landed = [&] {
        return std::all_of(cases.begin(), cases.end(), [&](const Case& c) { return c.landed(*reader); });
    };
    // Only the reader is used in this loop, so the pending writes have to land without any further
    // call on the store. The loop ends as soon as they do, and the deadline just bounds a failure.
    while (!all_landed() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const Case& c : cases) EXPECT_TRUE(c.landed(*reader)) << c.name;
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(StoreTest, PendingWritesAreSavedWhenTheStoreCloses) {
    open_store()->SetInt("type", 1);
    {
        auto store = open_store();
        test::LockHolder lock(file_);
        // Two pending writes to one key must reach the disk so that the later one, 3, is what
        // remains.
        store->SetInt("type", 2);
        store->SetInt("type", 3);
        // The lock is freed just before the block ends, so it no longer stands in the way when the
        // store's destructor saves what is pending.
        lock.release();
    }
    EXPECT_EQ(open_store()->GetInt("type"), 3);
    EXPECT_EQ(messages_.str(), "");
}

// Makes a SQLite database of someone else's layout at `file`.
void make_foreign_database(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT macros need a function returning void. A failure here leaves only this helper, and
    // the calling test runs on, already marked as failed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store with enough data to span many pages, then page 3 overwritten.
void make_damaged_store(const fs::path& file) {
    {
        std::ostringstream quiet;
        auto store = Store::open(file, quiet);
        // One group turns 300 writes into a single commit.
        eng::StoreGroup group(*store);
        for (int i = 0; i < 300; ++i) store->SetString("Map" + std::to_string(i), std::string(200, 'x'));
    }
    // The store is closed by now, and SQLite moves the WAL into the main file when the last
    // connection closes, so these bytes hold the full data.
    std::string bytes = test::read_bytes(file);
    // The values alone take 300 * 200 = 60000 bytes, well over the four pages of 4096 bytes
    // required here. This also keeps the overwrite below inside the string.
    ASSERT_GT(bytes.size(), 4096u * 4);
    // Covers bytes 8192 to 12287. The first page, with the SQLite header, stays intact, so the
    // file still looks like a database and the damage lies deeper.
    for (size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(i * 7);
    test::write_bytes(file, bytes);
}

TEST_F(StoreTest, AnUnusableFileIsKeptAsideByteForByteAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    // The cases range from a file that is no database, through a database with a broken inside, to
    // healthy databases with another layout. The 16-byte SQLite header ends in a zero byte, so its
    // length is passed explicitly.
    const std::vector<Case> cases = {
        {"text file", [](const fs::path& f) { test::write_bytes(f, "type=3\nsens=1.5\n"); }},
        {"sqlite header then junk",
         [](const fs::path& f) { test::write_bytes(f, std::string("SQLite format 3\0", 16) + std::string(600, '\x7f')); }},
        {"damaged page", make_damaged_store},
        {"other tables",
         [](const fs::path& f) { make_foreign_database(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"kv with other columns",
         [](const fs::path& f) { make_foreign_database(f, "CREATE TABLE kv (key TEXT PRIMARY KEY, value);"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the count of set-aside files below to one.
        test::TempFolder folder;
        const fs::path file = folder / "store.db";
        c.make(file);
        // Taken before the store is opened, as this is what the kept file must match byte for
        // byte.
        const std::string original = test::read_bytes(file);
        std::ostringstream messages;
        {
            auto store = Store::open(file, messages);
            EXPECT_TRUE(store->persistent());
            EXPECT_TRUE(store->list().empty());
            store->SetInt("type", 2);
        }
        std::vector<fs::path> kept;
        // Unlike asides(), this also counts side files, so a size of one means the damaged file
        // was kept with nothing beside it.
        for (const auto& item : fs::directory_iterator(folder.path()))
            if (item.path().filename().string().rfind("store.db.damaged-", 0) == 0) kept.push_back(item.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(test::read_bytes(kept[0]), original);
        // One line naming both files.
        const std::string text = messages.str();
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        EXPECT_NE(text.find(kept[0].string()), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        // The fresh store is a working, lasting store.
        std::ostringstream again;
        // The second opening finds the value and says nothing, so the replacement was created in
        // the proper layout and is not set aside in turn.
        EXPECT_EQ(Store::open(file, again)->GetInt("type"), 2);
        EXPECT_EQ(again.str(), "");
    }
}

TEST_F(StoreTest, ASecondDamagedFileNeverReplacesTheFirstOneKept) {
    // The store returned by open_store() is dropped at once and so closed. By then a fresh store
    // has taken the path, and the next write replaces that one with the second damaged text.
    test::write_bytes(file_, "first damaged file, long enough to be read as a database header......");
    open_store();
    test::write_bytes(file_, "second damaged file, long enough to be read as a database header.....");
    open_store();
    const std::vector<fs::path> kept = asides();
    ASSERT_EQ(kept.size(), 2u) << messages_.str();
    std::vector<std::string> contents = {test::read_bytes(kept[0]), test::read_bytes(kept[1])};
    // The order of the kept names need not follow the order of the damage, so the contents are
    // sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0].substr(0, 5), "first");
    EXPECT_EQ(contents[1].substr(0, 6), "second");
}

TEST_F(StoreTest, AWalFileBesideADamagedStoreGoesAsideWithIt) {
    const std::string junk_wal(4096, '\x55');
    // The main file is filled with the letter j and so lacks the SQLite header.
    test::write_bytes(file_, std::string(1024, 'j'));
    test::write_bytes(fs::path(file_.string() + "-wal"), junk_wal);
    auto store = open_store();
    store->SetInt("type", 1);
    const std::vector<fs::path> kept = asides();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(test::read_bytes(fs::path(kept[0].string() + "-wal")), junk_wal);
    // SQLite pairs a WAL with a database by file name, so an old one left at this path would sit
    // beside the fresh store. The store is still open here and may have a WAL of its own, which is
    // why the check compares contents instead of requiring the file to be absent.
    EXPECT_NE(test::read_bytes(fs::path(file_.string() + "-wal")), junk_wal);
}

// Runs `body` in a child that has given up root, as a player's account has nothing more.
int run_as_nobody(const std::function<int()>& body) {
    // The group is changed first, because after giving up the root user the process could no
    // longer change it. Exit code 90 marks a failed setup and differs from the codes used by the
    // body; a process without the right to switch accounts ends here.
    if (setgid(65534) != 0 || setuid(65534) != 0) return 90;
    return body();
}

TEST_F(StoreTest, AnIntactStoreThatCannotBeOpenedStaysWhereItIs) {
    open_store()->SetInt("type", 3);
    const std::string original = test::read_bytes(file_);
    // Anyone may rename in the folder, but nobody may open the file.
    fs::permissions(folder_.path(), fs::perms::all);
    // The folder stays open to all, so a rename would succeed. If the file remains, it is because
    // the store chose not to move it.
    fs::permissions(file_, fs::perms::none);
    // Code 1 means the unreadable file was opened for reading, and 2 that the store claimed to be
    // persistent. The messages are copied to stderr because that is where EXPECT_EXIT looks for
    // "cannot use".
    EXPECT_EXIT(std::_Exit(run_as_nobody([&] {
                    std::ostringstream messages;
                    if (Store::open_to_read(file_, std::cerr) != nullptr) return 1;
                    auto store = Store::open(file_, messages);
                    std::cerr << messages.str();
                    return store->persistent() ? 2 : 0;
                })),
                ::testing::ExitedWithCode(0), "cannot use");
    EXPECT_TRUE(asides().empty());
    // Gives the access back so that the parent can read the file again, even when it is not root.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(test::read_bytes(file_) == original);
    EXPECT_EQ(open_store()->GetInt("type"), 3);
}

// Runs `body` in a child for which `folder` cannot be written: a read-only bind in a mount
// namespace of its own when root (root ignores permissions), the folder's mode otherwise.
int in_read_only_folder(const fs::path& folder, const std::function<int()>& body) {
    // Without root, the mode still lets the folder be listed and entered but allows no new files.
    // With root, the mounts are made private before the bind, so the read-only view stays in the
    // child and the parent can still write the folder.
    if (geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    } else if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
               mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // Marks a failed setup, apart from the codes 1 and 2 of the test body.
        return 80;
    }
    return body();
}

TEST_F(StoreTest, AStoreInAReadOnlyFolderIsReadAndSaysOnceThatChangesAreNotSaved) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    const std::vector<Case> cases = {
        {"closed cleanly", [](const fs::path& f) { Store::open(f)->SetInt("type", 3); }},
        {"left with its WAL by a crash",
         [](const fs::path& f) {
             // The first store writes 1 and closes, which puts that value in the main file. The
             // second writes 3 and dies before it can close, leaving 3 to the WAL, so code that
             // ignored the WAL would read 1.
             EXPECT_EXIT(
                 {
                     Store::open(f)->SetInt("type", 1);
                     auto store = Store::open(f);
                     store->SetInt("type", 3);
                     std::_Exit(0);
                 },
                 ::testing::ExitedWithCode(0), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path file = folder / "store.db";
        c.make(file);
        // Keeps the bytes of the files in the folder; the same walk at the end shows whether
        // opening or writing altered, added or removed one.
        std::vector<std::string> before;
        for (const auto& item : fs::directory_iterator(folder.path())) before.push_back(test::read_bytes(item.path()));
        EXPECT_EXIT(std::_Exit(in_read_only_folder(folder.path(), [&] {
                        std::ostringstream messages;
                        auto store = Store::open(file, messages);
                        // Two refused writes of different types follow, yet the line count below
                        // must be 1, so the warning is not repeated for each write.
                        store->SetInt("type", 4);
                        store->SetString("Map1", "x");
                        const std::string text = messages.str();
                        std::cerr << text;
                        const auto lines = std::count(text.begin(), text.end(), '\n');
                        auto reader = Store::open_to_read(file, std::cerr);
                        // Such a store still counts as persistent because it is backed by the
                        // file. The value stays 3 and Map1 stays absent, so refused changes are
                        // not kept in memory either.
                        if (!store->persistent() || store->GetInt("type") != 3 || store->HasKey("Map1")) return 1;
                        if (lines != 1 || reader == nullptr || reader->GetInt("type") != 3) return 2;
                        return 0;
                    })),
                    ::testing::ExitedWithCode(0), "is read-only; changes will not be saved");
        // A child without root changed the mode of the real folder, and that outlives the child.
        // The owner's rights are restored so the folder can be read here and removed later.
        fs::permissions(folder.path(), fs::perms::owner_all);
        std::vector<std::string> after;
        for (const auto& item : fs::directory_iterator(folder.path())) after.push_back(test::read_bytes(item.path()));
        EXPECT_TRUE(before == after) << "the folder changed";
    }
}

TEST_F(StoreTest, AnEmptyFileIsUsedAsAFreshStore) {
    // An empty file holds nothing to lose, so it is filled in place: no copy is set aside and no
    // message is written.
    test::write_bytes(file_, "");
    open_store()->SetInt("Tut", 1);
    EXPECT_EQ(open_store()->GetInt("Tut"), 1);
    EXPECT_TRUE(asides().empty());
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(StoreTest, CreatesMissingFolders) {
    const fs::path deep = folder_ / "a" / "b" / "store.db";
    // The temporary store is destroyed at the end of this statement, so the next line reads the
    // value back from disk.
    Store::open(deep, messages_)->SetInt("Tut", 1);
    EXPECT_EQ(Store::open(deep, messages_)->GetInt("Tut"), 1);
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(StoreTest, WithNoUsableFileTheGameRunsOnAMemoryStore) {
    // A file where a folder should be, and a folder where the file should be: both are
    // left exactly as they are.
    test::write_bytes(folder_ / "blocker", "not a folder");
    fs::create_directory(folder_ / "folder.db");
    // The first path lies below a regular file and the second is itself a folder, so no database
    // file can be created at either.
    for (const fs::path& file : {folder_ / "blocker" / "store.db", folder_ / "folder.db"}) {
        SCOPED_TRACE(file);
        std::ostringstream messages;
        auto store = Store::open(file, messages);
        EXPECT_FALSE(store->persistent());
        EXPECT_NE(messages.str().find(file.string()), std::string::npos) << messages.str();
        // The store still takes values for the length of the run although it has nowhere to save
        // them.
        store->SetFloat("sens", 1.5f);
        EXPECT_EQ(store->GetFloat("sens"), 1.5f);
    }
    EXPECT_EQ(test::read_bytes(folder_ / "blocker"), "not a folder");
    EXPECT_TRUE(fs::is_directory(folder_ / "folder.db"));
    EXPECT_TRUE(fs::is_empty(folder_ / "folder.db"));
}

TEST_F(StoreTest, AMemoryStoreIsAskedForByName) {
    auto store = Store::open(eng::memory_store_name, messages_);
    EXPECT_FALSE(store->persistent());
    store->SetInt("type", 1);
    EXPECT_EQ(store->GetInt("type"), 1);
    // The same kind of store as the fallback above, but silent, because here the caller asked for
    // it.
    EXPECT_EQ(messages_.str(), "");
    EXPECT_FALSE(fs::exists(eng::memory_store_name));
}

TEST_F(StoreTest, ARelativePathIsAFileEvenWhenItLooksLikeASqliteUri) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder_.path());
    // With URI names switched on, SQLite would take this for an in-memory database and create no
    // file. The store must treat it as an ordinary file name.
    const std::string name = "file:x.db?mode=memory";
    Store::open(name, messages_)->SetInt("type", 4);
    // Both results are collected while the temporary folder is current. The old working folder is
    // then restored before the checks, as it is shared by the whole process.
    const bool made_file = fs::exists(folder_ / name);
    const int read_back = Store::open(name, messages_)->GetInt("type");
    fs::current_path(previous);
    EXPECT_TRUE(made_file);
    EXPECT_EQ(read_back, 4);
}

TEST(StoreFloatText, IsTheShortestTextThatReadsBack) {
    // Shortest means just enough digits to get the same float back: one third needs eight, while
    // 0.1f + 0.2f rounds to the same float as 0.3f and so prints as "0.3".
    const std::vector<std::pair<float, std::string>> cases = {
        {0.3f, "0.3"}, {2.0f, "2"}, {-0.5f, "-0.5"}, {1e20f, "1e+20"}, {0.1f + 0.2f, "0.3"},
        {16777216.0f, "16777216"}, {1.0f / 3.0f, "0.33333334"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(eng::format_store_float(value), text) << value;
}

}  // namespace
