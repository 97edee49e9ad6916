#pragma once
// Loaded assets by key, one cache per engine: a second engine (the next test) reads its files anew.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace eng {

// Each loader keeps its own type of entry (a mesh, a material, a texture's size); entries of
// different types never meet, even under the same key. Safe to use from several threads.
class AssetCache {
public:
    // The entry of type T under `key`, or nullptr.
    template <class T>
    std::shared_ptr<T> find(const std::string& key) const {
        return std::static_pointer_cast<T>(find_entry(typeid(T), key));
    }
    // Stores or replaces the entry of type T under `key`; the cache shares it until it goes.
    template <class T>
    void put(const std::string& key, std::shared_ptr<T> entry) {
        put_entry(typeid(T), key, std::move(entry));
    }

private:
    std::shared_ptr<void> find_entry(std::type_index type, const std::string& key) const;
    void put_entry(std::type_index type, const std::string& key, std::shared_ptr<void> entry);

    mutable std::mutex lock_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> entries_;
};

// The running engine's cache; nullptr when no engine runs (tools, loads outside a test's engine),
// and loaders then load without caching.
AssetCache* engine_assets();

}  // namespace eng
