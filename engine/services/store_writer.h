#pragma once
// Writes that found the store locked by another program, committed later by a worker thread
// so that the game's frame never waits for the lock.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {

// One change to one key, as the store's table holds it.
struct PendingWrite {
    std::string key;
    bool erase = false;          // DeleteKey; the fields below are unused then
    int type = 0;                // the table's type code
    std::int64_t int_value = 0;  // for the int type
    double float_value = 0;      // for the float type
    std::string text;            // for the string type
};

class StoreWriter {
public:
    // `database` is the absolute path of an existing store file.
    explicit StoreWriter(std::string database);
    // Calls finish with no time left if it was not called.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Queues `write` after every write queued before it.
    void push(PendingWrite write);
    // True while some queued write is not committed yet.
    bool busy() const;
    // The newest queued write of `key`, if any.
    std::optional<PendingWrite> find(const std::string& key) const;
    // Every queued write, oldest first.
    std::vector<PendingWrite> queued() const;
    // Lines about writes that failed for good, since the last call.
    std::vector<std::string> take_errors();
    // Keeps trying for at most `limit`, then stops the worker; the number of writes lost.
    std::size_t finish(std::chrono::milliseconds limit);

private:
    void run();

    std::string database_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PendingWrite> queue_;
    std::vector<std::string> errors_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::thread worker_;
};

}  // namespace eng
