#include "engine/services/store_writer.h"

#include <sqlite3.h>

#include <utility>

namespace eng {
namespace {

// How long one attempt waits for the lock: short, so a shutdown deadline is kept.
constexpr int lock_wait_ms = 100;

bool is_locked(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Commits `batch` as one transaction; SQLITE_OK or the failing code, `error` its text.
int commit_batch(sqlite3* db, const std::vector<PendingWrite>& batch, std::string& error) {
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) "
                                "DO UPDATE SET type = excluded.type, value = excluded.value",
                                -1, &put, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < batch.size(); ++i) {
        const PendingWrite& w = batch[i];
        sqlite3_stmt* stmt = w.erase ? del : put;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
        if (!w.erase) {
            sqlite3_bind_int(stmt, 2, w.type);
            if (w.type == 0) sqlite3_bind_int64(stmt, 3, w.int_value);
            else if (w.type == 1) sqlite3_bind_double(stmt, 3, w.float_value);
            else sqlite3_bind_text(stmt, 3, w.text.data(), static_cast<int>(w.text.size()), SQLITE_STATIC);
        }
        rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

// Opens the writer's connection; SQLITE_OK, or the failing code with `db` left for its message.
int open_for_writing(const std::string& database, sqlite3*& db) {
    int rc = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The wait comes first: the pragma below may already need the lock another program holds.
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, lock_wait_ms);
    // Synchronous is per connection: these commits must survive a power cut as the others do.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return rc;
}

}  // namespace

StoreWriter::StoreWriter(std::string database) : database_(std::move(database)) {
    worker_ = std::thread([this] { run(); });
}

StoreWriter::~StoreWriter() { finish(std::chrono::milliseconds(0)); }

void StoreWriter::push(PendingWrite write) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(write));
    }
    wake_.notify_one();
}

bool StoreWriter::busy() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

std::optional<PendingWrite> StoreWriter::find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->key == key) return *it;
    return std::nullopt;
}

std::vector<PendingWrite> StoreWriter::queued() const {
    std::lock_guard lock(mutex_);
    return {queue_.begin(), queue_.end()};
}

std::vector<std::string> StoreWriter::take_errors() {
    std::lock_guard lock(mutex_);
    return std::exchange(errors_, {});
}

std::size_t StoreWriter::finish(std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            stopping_ = true;
            deadline_ = std::chrono::steady_clock::now() + limit;
        }
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void StoreWriter::run() {
    sqlite3* db = nullptr;
    int rc = open_for_writing(database_, db);
    std::unique_lock lock(mutex_);
    // The writer starts because another program holds the lock: opening may meet it too, so it
    // is tried again until the lock frees or the shutdown deadline passes.
    while (is_locked(rc) && !(stopping_ && std::chrono::steady_clock::now() >= deadline_)) {
        sqlite3_close_v2(db);
        db = nullptr;
        lock.unlock();
        rc = open_for_writing(database_, db);
        lock.lock();
    }
    if (rc != SQLITE_OK) {
        errors_.push_back(std::string("cannot open it to save: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        wake_.wait(lock, [this] { return stopping_; });
        return;
    }
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty() || (stopping_ && std::chrono::steady_clock::now() >= deadline_)) break;
        // The queue only grows at its back while this batch is written.
        std::vector<PendingWrite> batch(queue_.begin(), queue_.end());
        lock.unlock();
        std::string error;
        rc = commit_batch(db, batch, error);
        lock.lock();
        if (rc == SQLITE_OK || !is_locked(rc)) {
            // A write that failed for another reason would fail forever: report it and go on.
            if (rc != SQLITE_OK) errors_.push_back("could not save " + std::to_string(batch.size()) +
                                                   " changes: " + error);
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(batch.size()));
        }
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

}  // namespace eng
