#pragma once
// A map that iterates in insertion order, as the configuration tables are walked in file order.
// Values are shared so that two maps can hold the same record (the owned cannons are the very
// records of the cannon table).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fishing {

template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using Entry = std::pair<K, std::shared_ptr<V>>;

    explicit OrderedMap(size_t reserve = 0) {
        items_.reserve(reserve);
        index_.reserve(reserve);
    }

    // Adds a new key; false (and nothing changes) when the key is present.
    bool Add(const K& key, std::shared_ptr<V> value) {
        auto [it, added] = index_.try_emplace(key, items_.size());
        if (!added) return false;
        items_.emplace_back(key, std::move(value));
        return true;
    }
    // Adds or replaces; a replaced key keeps its place.
    void Set(const K& key, std::shared_ptr<V> value) {
        if (auto it = index_.find(key); it != index_.end()) items_[it->second].second = std::move(value);
        else Add(key, std::move(value));
    }
    V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : items_[it->second].second.get();
    }
    std::shared_ptr<V> FindShared(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : items_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    // The values in order, as a new list.
    std::vector<V*> Values() const {
        std::vector<V*> out;
        out.reserve(items_.size());
        for (const auto& e : items_) out.push_back(e.second.get());
        return out;
    }

private:
    std::vector<Entry> items_;
    std::unordered_map<K, size_t> index_;
};

}  // namespace fishing
