#include "engine/services/store.h"

#include "engine/services/store_writer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <array>
#include <chrono>
#include <map>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Type codes in the table's type column.
constexpr int type_int = 0;
constexpr int type_float = 1;
constexpr int type_string = 2;

constexpr const char* create_table_sql =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// Reading an empty file: the connection's own table, so the file itself stays untouched.
constexpr const char* create_temp_table_sql =
    "CREATE TEMP TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

fs::path with_suffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// A WAL file beside a store belongs to it; all of them move aside together.
constexpr std::array<const char*, 3> companion_suffixes = {"-wal", "-journal", "-shm"};

enum class OpenFailure { None, Damaged, Unusable };

struct Attempt {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    bool read_only = false;
};

// Resets a cached statement when its use ends, so the next use starts clean.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
private:
    sqlite3_stmt* stmt_;
};

void bind_text(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool is_damage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Collects the first column of every row of `sql` as text.
int query_column(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The schema is ours (one table "kv" with our columns) or empty; anything else is refused
// so that a foreign database is never written into.
bool schema_is_ours(sqlite3* db, bool& empty, std::string& reason) {
    std::vector<std::string> objects;
    std::vector<std::string> columns;
    int rc = query_column(db, "SELECT type || ' ' || name FROM sqlite_master ORDER BY name", objects);
    if (rc == SQLITE_OK)
        rc = query_column(db, "SELECT name || ' ' || pk FROM pragma_table_info('kv') ORDER BY cid",
                          columns);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    empty = objects.empty();
    if (empty) return true;
    const std::vector<std::string> our_objects = {"table kv", "index sqlite_autoindex_kv_1"};
    const std::vector<std::string> our_columns = {"key 1", "type 0", "value 0"};
    if (objects != our_objects || columns != our_columns) {
        reason = "its tables are not those of a store";
        return false;
    }
    return true;
}

Attempt fail_attempt(sqlite3* db, OpenFailure failure, std::string reason) {
    // A damaged file with a WAL must stay as it is: no checkpoint into it on close.
    if (db != nullptr) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    Attempt attempt;
    attempt.failure = failure;
    attempt.reason = std::move(reason);
    return attempt;
}

// How a store is opened: by the game (create, convert to WAL), to read an existing file, or
// by the game when the file or its folder cannot be written.
enum class OpenUse { Play, Read, ReadOnly };

// The name that opens `file` as a file nobody changes: no lock, no shared-memory file.
std::string immutable_uri(const std::string& file) {
    std::string uri = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Opens and checks `file` ("" opens in memory); creates the table in a fresh database. For
// reading, the file must exist and nothing in it is changed.
Attempt try_open(const fs::path& file, OpenUse use = OpenUse::Play) {
    sqlite3* db = nullptr;
    // Debian's SQLite reads "file:..." names as URIs and ":memory:" as no file; an absolute
    // path is always just a path.
    std::error_code ec;
    const std::string name = file.empty() ? ":memory:" : fs::absolute(file, ec).string();
    const int flags = use == OpenUse::ReadOnly ? SQLITE_OPEN_READONLY
                      : use == OpenUse::Play   ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                               : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return fail_attempt(db, is_damage(rc) ? OpenFailure::Damaged : OpenFailure::Unusable, reason);
    }
    // Another copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 2000);

    // Only the database itself saying so counts as damage: a file we may not open, lock or
    // write (permissions, a read-only folder) is intact and must stay where it is.
    auto classify = [](int code) { return is_damage(code) ? OpenFailure::Damaged : OpenFailure::Unusable; };
    std::vector<std::string> check;
    rc = query_column(db, "PRAGMA quick_check(1)", check);
    // A WAL store in a read-only folder has no shared-memory file and none can be made. With
    // no WAL beside it the file alone holds every committed write, so it is read as is.
    if (use == OpenUse::ReadOnly && (rc & 0xff) == SQLITE_CANTOPEN && !fs::exists(with_suffix(file, "-wal"), ec)) {
        sqlite3_close_v2(db);
        db = nullptr;
        check.clear();
        rc = sqlite3_open_v2(immutable_uri(name).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = query_column(db, "PRAGMA quick_check(1)", check);
    }
    if (rc != SQLITE_OK) return fail_attempt(db, classify(rc), sqlite3_errmsg(db));
    if (check.size() != 1 || check[0] != "ok")
        return fail_attempt(db, OpenFailure::Damaged,
                            "integrity check: " + (check.empty() ? std::string("no answer") : check[0]));
    bool empty = false;
    std::string reason;
    if (!schema_is_ours(db, empty, reason)) {
        int code = sqlite3_errcode(db);
        OpenFailure failure = code == SQLITE_OK ? OpenFailure::Damaged : classify(code);
        return fail_attempt(db, failure, reason);
    }
    if (use != OpenUse::Play) {
        if (empty) rc = sqlite3_exec(db, create_temp_table_sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail_attempt(db, classify(rc), sqlite3_errmsg(db));
        Attempt attempt;
        attempt.db = db;
        attempt.read_only = use == OpenUse::ReadOnly;
        return attempt;
    }
    if (sqlite3_db_readonly(db, "main") == 1 && !empty) {
        Attempt attempt;
        attempt.db = db;
        attempt.read_only = true;
        return attempt;
    }
    // WAL with FULL sync: a commit survives a crash or power cut once it has returned.
    std::vector<std::string> mode;
    rc = query_column(db, "PRAGMA journal_mode=WAL", mode);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && empty) rc = sqlite3_exec(db, create_table_sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail_attempt(db, classify(rc), sqlite3_errmsg(db));
    Attempt attempt;
    attempt.db = db;
    return attempt;
}

// SQLite's integrity report spans lines; a message stays one line.
std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string timestamp_now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames without ever replacing an existing file; false with errno set otherwise.
bool rename_no_replace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: check first (the game is the only writer here).
    std::error_code ec;
    if (fs::exists(to, ec)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves `file` and its companions to the first free "<file>.damaged-<time>[-N]" name.
std::optional<fs::path> set_aside(const fs::path& file, std::string& why) {
    const std::string base = ".damaged-" + timestamp_now();
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = with_suffix(file, n == 1 ? base : base + "-" + std::to_string(n));
        std::error_code ec;
        bool taken = fs::exists(aside, ec);
        for (const char* suffix : companion_suffixes) taken = taken || fs::exists(with_suffix(aside, suffix), ec);
        if (taken) continue;
        if (!rename_no_replace(file, aside)) {
            if (errno == EEXIST) continue;
            why = std::strerror(errno);
            return std::nullopt;
        }
        for (const char* suffix : companion_suffixes) {
            fs::path companion = with_suffix(file, suffix);
            if (!fs::exists(companion, ec)) continue;
            // The shared-memory index is rebuilt from the WAL, and an empty file (which our
            // own look at the file may have made) holds nothing.
            if ((std::strcmp(suffix, "-shm") == 0 || fs::file_size(companion, ec) == 0) &&
                fs::remove(companion, ec))
                continue;
            // A stale WAL left at the old name would be replayed into the fresh store.
            if (!rename_no_replace(companion, with_suffix(aside, suffix))) {
                why = "could not move " + companion.string() + ": " + std::strerror(errno);
                return std::nullopt;
            }
        }
        return aside;
    }
    why = "no free name beside it";
    return std::nullopt;
}

// Reads a row of (type, value) columns into an entry; false for a row of the wrong shape.
bool decode(sqlite3_stmt* stmt, int type_col, StoreEntry& entry) {
    const int type = sqlite3_column_int(stmt, type_col);
    const int value_col = type_col + 1;
    const int storage = sqlite3_column_type(stmt, value_col);
    if (type == type_int && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, value_col);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        entry.type = StoreEntry::StoreType::Int;
        entry.value_text = std::to_string(v);
        return true;
    }
    if (type == type_float && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        double v = sqlite3_column_double(stmt, value_col);
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        entry.type = StoreEntry::StoreType::Float;
        entry.value_text = format_store_float(static_cast<float>(v));
        return true;
    }
    if (type == type_string && storage == SQLITE_TEXT) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, value_col));
        entry.type = StoreEntry::StoreType::String;
        entry.value_text.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, value_col)));
        return true;
    }
    return false;
}

}  // namespace

std::string format_store_float(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

struct Store::Statements {
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    std::array<sqlite3_stmt**, 7> each() {
        return {&has, &get, &put, &del, &all, &begin, &commit};
    }
};

std::unique_ptr<Store> Store::open(const fs::path& file, std::ostream& messages) {
    auto memory_store = [&] {
        Attempt attempt = try_open({});
        if (attempt.db == nullptr) throw std::runtime_error("store: no in-memory database: " + attempt.reason);
        return std::unique_ptr<Store>(new Store(attempt.db, file, false, false, messages));
    };
    auto in_memory = [&](const std::string& reason) {
        messages << "store: cannot use " << file << " (" << one_line(reason)
                 << "); settings are kept in memory and lost when the game quits\n";
        return memory_store();
    };
    // Asked for on purpose (tests, headless runs): no file and no message.
    if (file == memory_store_name) return memory_store();

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return in_memory("cannot create its folder: " + ec.message());
    const fs::file_status status = fs::status(file, ec);
    const bool existed = fs::exists(status);
    // Only a regular file is ever renamed: a folder given by mistake is left alone.
    if (existed && !fs::is_regular_file(status)) return in_memory("it is not a file");

    Attempt attempt = try_open(file);
    if (attempt.failure == OpenFailure::Damaged) {
        std::string why;
        std::optional<fs::path> aside = set_aside(file, why);
        if (!aside) return in_memory(attempt.reason + "; could not move it aside: " + why);
        messages << "store: " << file << " is not a usable store (" << one_line(attempt.reason)
                 << "); kept it as " << *aside << " and started a fresh store\n";
        attempt = try_open(file);
    }
    if (attempt.failure == OpenFailure::Unusable && existed) {
        Attempt reading = try_open(file, OpenUse::ReadOnly);
        if (reading.db != nullptr) attempt = reading;
    }
    if (attempt.db == nullptr) return in_memory(attempt.reason);
    if (attempt.read_only)
        messages << "store: " << file << " is read-only; changes will not be saved\n";
    return std::unique_ptr<Store>(new Store(attempt.db, file, true, attempt.read_only, messages));
}

std::unique_ptr<Store> Store::open_to_read(const fs::path& file, std::ostream& messages) {
    Attempt attempt = try_open(file, OpenUse::Read);
    if (attempt.failure == OpenFailure::Unusable) {
        Attempt reading = try_open(file, OpenUse::ReadOnly);
        if (reading.db != nullptr) attempt = reading;
    }
    if (attempt.db == nullptr) {
        messages << "store: " << file << " is not a usable store (" << one_line(attempt.reason)
                 << "); left it as it is\n";
        return nullptr;
    }
    return std::unique_ptr<Store>(new Store(attempt.db, file, true, attempt.read_only, messages));
}

Store::Store(sqlite3* db, fs::path path, bool persistent, bool read_only, std::ostream& messages)
    : db_(db), stmts_(std::make_unique<Statements>()), path_(std::move(path)),
      persistent_(persistent), read_only_(read_only), messages_(&messages) {
    std::error_code ec;
    if (persistent_) database_ = fs::absolute(path_, ec).string();
    // A lock held by another program must never stall a frame: writes that meet it go to
    // the worker, and reads in WAL mode do not wait for writers.
    sqlite3_busy_timeout(db_, 0);
    const std::array<const char*, 7> sql = {
        "SELECT 1 FROM kv WHERE key = ?1",
        "SELECT type, value FROM kv WHERE key = ?1",
        "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
        "DELETE FROM kv WHERE key = ?1",
        "SELECT key, type, value FROM kv ORDER BY key",
        "BEGIN IMMEDIATE",
        "COMMIT",
    };
    auto targets = stmts_->each();
    for (size_t i = 0; i < sql.size(); ++i) {
        if (sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr) != SQLITE_OK) {
            std::string reason = sqlite3_errmsg(db_);
            for (sqlite3_stmt** stmt : targets) sqlite3_finalize(*stmt);
            sqlite3_close_v2(db_);
            throw std::runtime_error("store: cannot prepare statements: " + reason);
        }
    }
}

Store::~Store() {
    finish_writes();
    for (sqlite3_stmt** stmt : stmts_->each()) sqlite3_finalize(*stmt);
    sqlite3_close_v2(db_);
}

bool Store::finish_writes() {
    if (!writer_) return true;
    // Long enough for another copy of the game to finish its commit, short enough to quit.
    const std::size_t lost = writer_->finish(std::chrono::seconds(5));
    const std::vector<std::string> errors = writer_->take_errors();
    for (const std::string& line : errors) *messages_ << "store: " << line << " in " << path_ << '\n';
    if (lost > 0)
        *messages_ << "store: could not save " << lost << " changes to " << path_
                   << ": another program kept it locked\n";
    writer_.reset();
    return lost == 0 && errors.empty();
}

void Store::report(const std::string& what) const {
    *messages_ << "store: " << what << " in " << path_ << ": " << sqlite3_errmsg(db_) << '\n';
}

std::optional<PendingWrite> Store::pending(const std::string& key) const {
    if (!writer_) return std::nullopt;
    return writer_->find(key);
}

void Store::report_writer_errors() const {
    if (!writer_) return;
    for (const std::string& line : writer_->take_errors()) *messages_ << "store: " << line << " in " << path_ << '\n';
}

bool Store::HasKey(const std::string& key) const {
    if (std::optional<PendingWrite> w = pending(key)) return !w->erase;
    StatementUse use(stmts_->has);
    bind_text(stmts_->has, 1, key);
    int rc = sqlite3_step(stmts_->has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("could not read " + eng::quoted(key));
    return rc == SQLITE_ROW;
}

namespace {

StoreEntry entry_of(const PendingWrite& w) {
    StoreEntry entry{w.key, StoreEntry::StoreType::String, w.text};
    if (w.type == type_int) {
        entry.type = StoreEntry::StoreType::Int;
        entry.value_text = std::to_string(w.int_value);
    } else if (w.type == type_float) {
        entry.type = StoreEntry::StoreType::Float;
        entry.value_text = format_store_float(static_cast<float>(w.float_value));
    }
    return entry;
}

}  // namespace

std::optional<StoreEntry> Store::find(const std::string& key) const {
    if (std::optional<PendingWrite> w = pending(key)) {
        if (w->erase) return std::nullopt;
        return entry_of(*w);
    }
    StatementUse use(stmts_->get);
    if (!lookup(key)) return std::nullopt;
    StoreEntry entry{key, StoreEntry::StoreType::String, {}};
    if (!decode(stmts_->get, 0, entry)) return std::nullopt;
    return entry;
}

bool Store::lookup(const std::string& key) const {
    bind_text(stmts_->get, 1, key);
    int rc = sqlite3_step(stmts_->get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("could not read " + eng::quoted(key));
    return rc == SQLITE_ROW;
}

int Store::GetInt(const std::string& key, int def) const {
    if (std::optional<PendingWrite> w = pending(key))
        return !w->erase && w->type == type_int ? static_cast<int>(w->int_value) : def;
    StatementUse use(stmts_->get);
    if (!lookup(key) || sqlite3_column_int(stmts_->get, 0) != type_int ||
        sqlite3_column_type(stmts_->get, 1) != SQLITE_INTEGER)
        return def;
    sqlite3_int64 v = sqlite3_column_int64(stmts_->get, 1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(v);
}

float Store::GetFloat(const std::string& key, float def) const {
    if (std::optional<PendingWrite> w = pending(key))
        return !w->erase && w->type == type_float ? static_cast<float>(w->float_value) : def;
    StatementUse use(stmts_->get);
    if (!lookup(key) || sqlite3_column_int(stmts_->get, 0) != type_float) return def;
    const int storage = sqlite3_column_type(stmts_->get, 1);
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return def;
    double v = sqlite3_column_double(stmts_->get, 1);
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return def;
    return static_cast<float>(v);
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
    if (std::optional<PendingWrite> w = pending(key)) return !w->erase && w->type == type_string ? w->text : def;
    StatementUse use(stmts_->get);
    if (!lookup(key) || sqlite3_column_int(stmts_->get, 0) != type_string ||
        sqlite3_column_type(stmts_->get, 1) != SQLITE_TEXT)
        return def;
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmts_->get, 1));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmts_->get, 1)));
}

void Store::write(const PendingWrite& w) {
    // Said once when the store was opened; the file must stay exactly as it is.
    if (read_only_) return;
    report_writer_errors();
    // Behind older writes still waiting for the lock, so the newest value wins on disk too.
    if (writer_ && writer_->busy()) {
        writer_->push(w);
        return;
    }
    sqlite3_stmt* stmt = w.erase ? stmts_->del : stmts_->put;
    StatementUse use(stmt);
    bind_text(stmt, 1, w.key);
    if (!w.erase) {
        sqlite3_bind_int(stmt, 2, w.type);
        if (w.type == type_int) sqlite3_bind_int64(stmt, 3, w.int_value);
        else if (w.type == type_float) sqlite3_bind_double(stmt, 3, w.float_value);
        else bind_text(stmt, 3, w.text);
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return;
    const bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    if (locked && persistent_ && sqlite3_get_autocommit(db_) != 0) {
        if (!writer_) writer_ = std::make_unique<StoreWriter>(database_);
        writer_->push(w);
        return;
    }
    report(std::string("could not ") + (w.erase ? "delete" : "save") + " " + eng::quoted(w.key));
}

void Store::SetInt(const std::string& key, int value) {
    PendingWrite w;
    w.key = key;
    w.type = type_int;
    w.int_value = value;
    write(w);
}

void Store::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        *messages_ << "store: refused to save " << eng::quoted(key) << " = " << format_store_float(value)
                   << " in " << path_ << ": not a finite number; the old value is kept\n";
        return;
    }
    PendingWrite w;
    w.key = key;
    w.type = type_float;
    // float -> double is exact, and so is the way back.
    w.float_value = static_cast<double>(value);
    write(w);
}

void Store::SetString(const std::string& key, const std::string& value) {
    PendingWrite w;
    w.key = key;
    w.type = type_string;
    w.text = value;
    write(w);
}

void Store::DeleteKey(const std::string& key) {
    PendingWrite w;
    w.key = key;
    w.erase = true;
    write(w);
}

std::vector<StoreEntry> Store::list() const {
    std::vector<StoreEntry> entries;
    StatementUse use(stmts_->all);
    int rc;
    while ((rc = sqlite3_step(stmts_->all)) == SQLITE_ROW) {
        StoreEntry entry{{}, StoreEntry::StoreType::String, {}};
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmts_->all, 0));
        entry.key.assign(key != nullptr ? key : "", static_cast<size_t>(sqlite3_column_bytes(stmts_->all, 0)));
        // Rows of the wrong shape only come from editing the file by hand; Get* ignores them too.
        if (decode(stmts_->all, 1, entry)) entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) report("could not list the keys");
    if (!writer_) return entries;
    // Writes waiting for the lock replace what the file still holds.
    std::map<std::string, std::optional<StoreEntry>> merged;
    for (StoreEntry& e : entries) merged[e.key] = std::move(e);
    for (const PendingWrite& w : writer_->queued())
        merged[w.key] = w.erase ? std::nullopt : std::optional<StoreEntry>(entry_of(w));
    entries.clear();
    for (auto& [key, e] : merged)
        if (e) entries.push_back(std::move(*e));
    return entries;
}

void Store::begin_group() {
    if (group_depth_++ > 0 || read_only_) return;
    StatementUse use(stmts_->begin);
    const int rc = sqlite3_step(stmts_->begin);
    // Locked by another program: each write then goes to the worker on its own.
    if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_BUSY) report("could not start a group of writes");
}

void Store::end_group() {
    if (--group_depth_ > 0) return;
    // Begin failed: the writes already went through one by one.
    if (sqlite3_get_autocommit(db_) != 0) return;
    StatementUse use(stmts_->commit);
    if (sqlite3_step(stmts_->commit) != SQLITE_DONE) {
        report("could not commit a group of writes");
        if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

StoreGroup::StoreGroup(Store& store) : store_(store) { store_.begin_group(); }

StoreGroup::~StoreGroup() { store_.end_group(); }

}  // namespace eng
