#pragma once
// A set of live components that scene systems keep (drawables, sound sources...).
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

// Components in no particular order; add and remove are O(1). Holds no ownership.
template <class T>
class ComponentList {
public:
    void add(T* c) {
        if (slots_.emplace(c, items_.size()).second) items_.push_back(c);
    }
    void remove(T* c) {
        auto it = slots_.find(c);
        if (it == slots_.end()) return;
        const size_t i = it->second;
        slots_.erase(it);
        if (i + 1 != items_.size()) {
            items_[i] = items_.back();
            slots_[items_[i]] = i;
        }
        items_.pop_back();
    }
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
    std::unordered_map<const T*, size_t> slots_;
};

}  // namespace eng
