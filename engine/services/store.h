#pragma once
// The persistent key-value store: one SQLite table, WAL, every write committed at once.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class StoreWriter;
struct PendingWrite;

// One stored key as the store command and the tests see it.
struct StoreEntry {
    // The value type of a key; a key has exactly one.
    enum class StoreType { Int, Float, String };

    std::string key;         // the key as stored
    StoreType type;          // which Get* reads it
    std::string value_text;  // decimal int, shortest round-trip float, or the string itself
};

// Shortest text that reads back as exactly `value` ("0.3", "2", "1e+20", "inf").
std::string format_store_float(float value);

// The file name that asks Store::open for a store in memory only.
inline constexpr const char* memory_store_name = ":memory:";

// A SQLite-backed key-value store. Main thread only. A flag is a string key holding ""
// whose presence is all that counts. Writes are committed before Set*/DeleteKey return,
// unless a StoreGroup is open or another program holds the store locked: then they are
// committed by a worker as soon as the lock is free (reads see them at once), and the
// store's end waits a few seconds for them.
class Store {
public:
    // Opens (or creates, with its folders) the store at `file`. A file that is damaged, not a
    // database or someone else's database is renamed to "<file>.damaged-<YYYYmmdd-HHMMSS>"
    // and a fresh store is started; a file that merely cannot be opened is left alone. If no
    // file can be used at all, an in-memory store is returned. Never null. Each such event is
    // one line on `messages`, which must outlive the store (later write errors go there too).
    // `memory_store_name` gives an in-memory store without a message. A store that can be
    // read but not written (a read-only file or folder) is read, and writes are dropped.
    static std::unique_ptr<Store> open(const std::filesystem::path& file,
                                       std::ostream& messages = std::cerr);
    // Opens the existing store file `file` to read it, creating, converting and moving nothing:
    // a file that is not a usable store gives one line on `messages` and null.
    static std::unique_ptr<Store> open_to_read(const std::filesystem::path& file,
                                               std::ostream& messages = std::cerr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // True when the key exists, whatever its type.
    bool HasKey(const std::string& key) const;
    // Removes the key; nothing happens if it is absent.
    void DeleteKey(const std::string& key);

    // The key's value, or `def` when it is absent or holds another type.
    int GetInt(const std::string& key, int def = 0) const;
    // As GetInt; a stored value that is not a finite float also gives `def`.
    float GetFloat(const std::string& key, float def = 0) const;
    // As GetInt.
    std::string GetString(const std::string& key, const std::string& def = "") const;

    // Stores the value, replacing any value and type the key had.
    void SetInt(const std::string& key, int value);
    // As SetInt, bit-exact. Infinity and NaN are refused with a message; the old value stays.
    void SetFloat(const std::string& key, float value);
    // As SetInt; may hold any bytes, "" makes a flag.
    void SetString(const std::string& key, const std::string& value);

    // The key with its type and value as text, or nothing if absent.
    std::optional<StoreEntry> find(const std::string& key) const;
    // Every key, sorted by key (byte order).
    std::vector<StoreEntry> list() const;

    // Waits a few seconds for writes still waiting for another program's lock, as the store's
    // end does; false (with a message) when some are lost. Reads then see the file itself.
    bool finish_writes();

    // The file this store was asked to use (even when it fell back to memory).
    const std::filesystem::path& path() const { return path_; }
    // False when the store lives in memory only and is lost at exit.
    bool persistent() const { return persistent_; }

private:
    friend class StoreGroup;
    struct Statements;

    Store(sqlite3* db, std::filesystem::path path, bool persistent, bool read_only,
          std::ostream& messages);
    // Commits `write` now, or hands it to the worker when the store is locked or the worker
    // still holds older writes.
    void write(const PendingWrite& write);
    // The newest write of `key` still waiting for the lock, if any.
    std::optional<PendingWrite> pending(const std::string& key) const;
    // Prints what the worker could not save.
    void report_writer_errors() const;
    // Steps the cached lookup for `key`; true while its row is current.
    bool lookup(const std::string& key) const;
    // Prints one line about a failed SQLite call.
    void report(const std::string& what) const;
    void begin_group();
    void end_group();

    sqlite3* db_;
    std::unique_ptr<Statements> stmts_;
    std::filesystem::path path_;
    bool persistent_;
    bool read_only_;  // writes are dropped: the file or its folder cannot be written
    std::ostream* messages_;
    int group_depth_ = 0;
    std::string database_;                 // the absolute file name, for the worker
    std::unique_ptr<StoreWriter> writer_;  // made when a write first finds the store locked
};

// Keeps one transaction open while alive, so many writes share one commit. Groups nest:
// an inner group joins the outer one, and the commit happens when the outermost ends.
// The store must outlive the group.
class StoreGroup {
public:
    explicit StoreGroup(Store& store);
    ~StoreGroup();
    StoreGroup(const StoreGroup&) = delete;
    StoreGroup& operator=(const StoreGroup&) = delete;

private:
    Store& store_;
};

}  // namespace eng
