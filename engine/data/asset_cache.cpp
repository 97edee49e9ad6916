/*
 * Looks up and stores assets under one mutex, and finds the running engine's cache.
 */
#include "engine/data/asset_cache.h"

#include "engine/core/engine.h"

namespace eng {

std::shared_ptr<void> AssetCache::find_entry(std::type_index type, const std::string& key) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.find({type, key});
    // The shared_ptr is copied under the lock, so the caller's entry outlives a later replacement.
    return it == entries_.end() ? nullptr : it->second;
}

void AssetCache::put_entry(std::type_index type, const std::string& key, std::shared_ptr<void> entry) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_[{type, key}] = std::move(entry);
}

AssetCache* engine_assets() {
    // engine() is reached only once has_engine() holds.
    if (!has_engine() || !engine().has_assets()) return nullptr;
    return &engine().assets();
}

}  // namespace eng
