/*
 * Runs the store command in-process with an argument list, a store path and two string streams,
 * then checks its exit code and what it wrote to each stream. Code 0 means done, 1 means the store
 * or key could not serve the request, and 2 means the command line or value was wrong. Several
 * tests also open the file through eng::Store, or look at the folder itself, to see that command
 * and game agree and that reading changes nothing on disk.
 */
#include "engine/services/store_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/services/store.h"
#include "tests/engine/services/lock_holder.h"
#include "tests/engine/services/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Keeps the two streams apart, so that tests can require errors on err while out stays empty for a
// script that reads it.
struct Result {
    int code;
    std::string out;
    std::string err;
};

class StoreCommandTest : public ::testing::Test {
protected:
    // Uses fresh streams for each call, so a result holds the output of that one command. The path
    // is taken from file_ at the time of the call, which lets a test point it elsewhere first.
    Result run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = eng::store_command(args, file_, out, err);
        return {code, out.str(), err.str()};
    }

    test::TempFolder folder_;
    // The "data" folder is not created here, so a test can tell whether a command made it.
    fs::path file_ = folder_ / "data" / "store.db";
};

TEST_F(StoreCommandTest, SetThenGetPrintsTheValueInItsShortestForm) {
    struct Case {
        const char* type;
        std::string typed;
        std::string printed;
    };
    // Numbers come back normalized: "+5" loses its sign, "2.50" its last zero, and "-1e-3" becomes
    // -0.001. Strings are printed as typed, so "12" stored as a string stays "12".
    const std::vector<Case> cases = {
        {"int", "42", "42"},         {"int", "-7", "-7"},          {"int", "+5", "5"},
        {"int", "2147483647", "2147483647"},
        {"float", "0.3", "0.3"},     {"float", "2", "2"},          {"float", "2.50", "2.5"},
        {"float", "-1e-3", "-0.001"}, {"float", "+1.5", "1.5"},
        {"string", "hello world", "hello world"}, {"string", "", ""}, {"string", "12", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.typed);
        // All cases write the same key, so the value also has to replace one of another type left
        // by an earlier case.
        Result set = run({"set", "Key", c.type, c.typed});
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.out + set.err, "");
        Result get = run({"get", "Key"});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, c.printed + "\n");
    }
}

TEST_F(StoreCommandTest, WritesWhatTheGameReads) {
    ASSERT_EQ(run({"set", "GameSpeed", "float", "0.7"}).code, 0);
    ASSERT_EQ(run({"set", "type", "int", "3"}).code, 0);
    ASSERT_EQ(run({"set", "NoSmoke", "string", ""}).code, 0);
    auto store = eng::Store::open(file_);
    // Compared exactly: the typed text "0.7" must be turned into the same float the compiler makes
    // of 0.7f.
    EXPECT_EQ(store->GetFloat("GameSpeed"), 0.7f);
    EXPECT_EQ(store->GetInt("type"), 3);
    EXPECT_TRUE(store->HasKey("NoSmoke"));
}

TEST_F(StoreCommandTest, ListShowsEveryKeySortedOneLineEach) {
    {
        // The inner block closes this store before the command opens the file.
        auto store = eng::Store::open(file_);
        store->SetFloat("sens", 1.25f);
        store->SetInt("debries", 10);
        store->SetString("Map1", "line one\nline\ttwo \\ end");
        store->SetString("NoLight", "");
    }
    Result list = run({"list"});
    EXPECT_EQ(list.code, 0) << list.err;
    // Fields are separated by tabs and entries by line ends, so a newline, tab or backslash inside
    // a value is written as an escape. Keys sort by byte, which puts "NoLight" before "debries".
    EXPECT_EQ(list.out,
              "Map1\tstring\tline one\\nline\\ttwo \\\\ end\n"
              "NoLight\tstring\t\n"
              "debries\tint\t10\n"
              "sens\tfloat\t1.25\n");
}

TEST_F(StoreCommandTest, DeleteRemovesTheKey) {
    ASSERT_EQ(run({"set", "NoAO", "string", ""}).code, 0);
    Result del = run({"delete", "NoAO"});
    EXPECT_EQ(del.code, 0) << del.err;
    EXPECT_EQ(run({"list"}).out, "");
}

TEST_F(StoreCommandTest, AnAbsentKeyIsReportedWithExitOne) {
    // Creates the store first, so the failures below are about the key and not about a missing
    // file.
    ASSERT_EQ(run({"set", "type", "int", "1"}).code, 0);
    for (const char* verb : {"get", "delete"}) {
        SCOPED_TRACE(verb);
        Result r = run({verb, "Typo"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Typo"), std::string::npos) << r.err;
    }
}

TEST_F(StoreCommandTest, ReadingAMissingStoreCreatesNothing) {
    // A missing store lists as empty with success, while asking for a key in it fails just like an
    // absent key.
    EXPECT_EQ(run({"list"}).code, 0);
    EXPECT_EQ(run({"get", "type"}).code, 1);
    EXPECT_EQ(run({"delete", "type"}).code, 1);
    EXPECT_FALSE(fs::exists(file_.parent_path()));
}

TEST_F(StoreCommandTest, ReadingFromAPathThatCannotHoldAStoreSaysSo) {
    fs::create_directories(folder_ / "a folder");
    test::write_bytes(folder_ / "a file", "");
    // The three paths are a folder where the file should be, a file where the parent folder should
    // be, and the same with one more missing level below it.
    for (const fs::path& file : {folder_ / "a folder", folder_ / "a file" / "store.db",
                                 folder_ / "a file" / "deeper" / "store.db"}) {
        file_ = file;
        for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"get", "type"}}) {
            SCOPED_TRACE(file.string() + " " + args[0]);
            Result r = run(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
        }
    }
    // The blocking file must not have been replaced by a folder to make room for the store.
    EXPECT_TRUE(fs::is_regular_file(folder_ / "a file"));
}

TEST_F(StoreCommandTest, ABadValueIsNamedAndNothingIsWritten) {
    struct Case {
        const char* type;
        std::string typed;
    };
    // Among the less obvious entries, 99999999999 is above the int limit of 2147483647, 1e50 is
    // above the largest float of about 3.4e38, and " 1" fails for its leading space. Infinity and
    // NaN are refused although a number parser may accept those words.
    const std::vector<Case> cases = {
        {"int", "12abc"}, {"int", ""},    {"int", " 1"},  {"int", "1.5"}, {"int", "99999999999"},
        {"int", "0x10"},  {"int", "+"},   {"int", "+-3"}, {"float", "nan"}, {"float", "inf"},
        {"float", "-inf"}, {"float", "1e50"}, {"float", "abc"}, {"float", "1.5x"}, {"float", ""},
        {"float", "0x10"}, {"float", "1,5"},
    };
    // The key starts as a float, so a rejected int must change neither its value nor its type.
    ASSERT_EQ(run({"set", "CusPower", "float", "100"}).code, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.typed + "'");
        Result r = run({"set", "CusPower", c.type, c.typed});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("\"" + c.typed + "\""), std::string::npos) << r.err;
        EXPECT_EQ(run({"get", "CusPower"}).out, "100\n");
    }
}

TEST_F(StoreCommandTest, AHugeBadValueIsQuotedInShort) {
    // This is 10485760 digits. With the "x" added below the value has 10485761 bytes, of which 200
    // are quoted, so the message must speak of 10485561 more bytes.
    const std::string huge(10u << 20, '7');
    ASSERT_EQ(run({"set", "type", "int", "4"}).code, 0);
    for (const char* type : {"int", "float"}) {
        SCOPED_TRACE(type);
        Result r = run({"set", "type", type, huge + "x"});
        EXPECT_EQ(r.code, 2);
        EXPECT_LT(r.err.size(), 1000u);
        EXPECT_NE(r.err.find(std::to_string(huge.size() + 1 - 200) + " more bytes"), std::string::npos) << r.err;
        EXPECT_EQ(run({"get", "type"}).out, "4\n");
    }
}

TEST_F(StoreCommandTest, AWrongCommandLinePrintsUsageWithExitTwo) {
    // The cases cover no verb, an unknown verb, missing arguments, an extra argument and an
    // unknown type name.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"remove", "type"}, {"get"}, {"list", "extra"}, {"set", "type", "int"},
        {"set", "type", "double", "1"}, {"delete"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Result r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: rubble store"), std::string::npos) << r.err;
    }
    EXPECT_NE(run({"remove", "type"}).err.find("\"remove\""), std::string::npos);
    // A usage error is found before the store is touched, so even the valid verbs in the list
    // leave no file behind.
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(StoreCommandTest, ReadingADamagedStoreReportsItAndLeavesTheFile) {
    const std::string old_file = "this is not a store, but a player's old file that must not be lost";
    fs::create_directories(file_.parent_path());
    test::write_bytes(file_, old_file);
    // Only the reading verbs are tried here. They report the damage and stop, whereas set moves
    // the file aside, as a later test shows.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"get", "type"}}) {
        SCOPED_TRACE(args[0]);
        Result r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("not a usable store"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file_.string()), std::string::npos) << r.err;
    }
    EXPECT_EQ(test::read_bytes(file_), old_file);
    // Exactly one entry in the folder means that no set-aside copy and no SQLite side file was
    // left next to the original.
    EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StoreCommandTest, ReadingAnEmptyFileListsNothingAndWritesNothing) {
    fs::create_directories(file_.parent_path());
    test::write_bytes(file_, "");
    Result r = run({"list"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(run({"get", "type"}).code, 1);
    // The size must stay zero: a read may not turn the empty file into a database.
    EXPECT_EQ(fs::file_size(file_), 0u);
}

TEST_F(StoreCommandTest, HelpPrintsUsageWithExitZero) {
    for (const char* word : {"--help", "-h", "help"}) {
        SCOPED_TRACE(word);
        Result r = run({word});
        EXPECT_EQ(r.code, 0);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // text begins with the usage line.
        EXPECT_EQ(r.out.rfind("usage: rubble store", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_FALSE(fs::exists(file_.parent_path()));
}

TEST_F(StoreCommandTest, ADamagedStoreIsSetAsideWithAMessage) {
    fs::create_directories(file_.parent_path());
    test::write_bytes(file_, "this is not a store, but a player's old file that must not be lost");
    Result r = run({"set", "type", "int", "4"});
    // Moving the damaged file aside is reported on err but does not fail the command, because the
    // new value was saved.
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("damaged-"), std::string::npos) << r.err;
    EXPECT_EQ(run({"get", "type"}).out, "4\n");
}

// The command waits a few seconds for another program's lock, then gives up with exit 1 and
// leaves the old value: a script that changed a setting must know it did not.
TEST_F(StoreCommandTest, AChangeThatNeverGetsTheLockFailsAndKeepsTheOldValue) {
    const std::vector<std::vector<std::string>> changes = {{"set", "type", "int", "9"}, {"delete", "type"}};
    ASSERT_EQ(run({"set", "type", "int", "1"}).code, 0);
    for (const std::vector<std::string>& change : changes) {
        SCOPED_TRACE(change[0]);
        // Declared outside the inner block, so the result outlives the lock, which is held only
        // while the command runs.
        Result r;
        {
            test::LockHolder lock(file_);
            r = run(change);
        }
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("locked"), std::string::npos) << r.err;
        EXPECT_EQ(run({"get", "type"}).out, "1\n");
    }
}

}  // namespace
