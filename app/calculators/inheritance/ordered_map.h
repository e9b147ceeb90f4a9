#pragma once
// A small map that keeps its keys in the order they were first set. The engines' shares, counts
// and rule lists are read back in that order (the result table, the report and the tests follow
// the order in which the rules gave the shares), and they never hold more than a few dozen keys,
// so a vector with a linear search is all that is needed.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmark {

template <typename V>
class OrderedMap {
  public:
    using Entry = std::pair<std::string, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    const V* find(std::string_view key) const {
        for (const Entry& e : entries_) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    V* find(std::string_view key) {
        for (Entry& e : entries_) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }

    // The value under the key, or `fallback` when the key is absent.
    V value(std::string_view key, V fallback = V()) const {
        const V* v = find(key);
        return v ? *v : fallback;
    }

    // Sets the value; a new key goes to the end, an existing key keeps its place.
    void set(std::string_view key, V value) {
        if (V* v = find(key)) {
            *v = std::move(value);
            return;
        }
        entries_.emplace_back(std::string(key), std::move(value));
    }

    // The value under the key, made with V() at the end when absent.
    V& operator[](std::string_view key) {
        if (V* v = find(key)) return *v;
        entries_.emplace_back(std::string(key), V());
        return entries_.back().second;
    }

    bool remove(std::string_view key) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [key](const Entry& e) { return e.first == key; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }

    // Removes every entry for which the predicate holds; the others keep their order.
    template <typename Pred>
    void removeIf(Pred pred) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [&pred](const Entry& e) { return pred(e.first, e.second); }),
                       entries_.end());
    }

    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const Entry& e : entries_) out.push_back(e.first);
        return out;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

    bool operator==(const OrderedMap& other) const = default;

  private:
    std::vector<Entry> entries_;
};

}  // namespace quillmark
