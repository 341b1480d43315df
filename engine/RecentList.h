#pragma once
// A record that keeps only its recent entries: once it holds `Kept`, the older half goes. It counts every
// entry it was ever given, so a reader that remembers a position (Total() when it last looked) can find
// where to go on, and tell when it has missed some. A long session keeps what checks need, not everything.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace q {

template <typename T, size_t Kept>
class RecentList {
    static_assert(Kept >= 2, "half of it goes at a time");

public:
    void Add(T entry) {
        if (items_.size() >= Kept) items_.erase(items_.begin(), items_.begin() + Kept / 2);
        items_.push_back(std::move(entry));
        ++total_;
    }
    const std::vector<T>& Items() const { return items_; }
    // Entries given since start; Items() holds the last Items().size() of them.
    uint64_t Total() const { return total_; }
    // The index in Items() of the entry at `position` (a count of entries given), 0 when it is gone.
    size_t IndexOf(uint64_t position) const {
        const uint64_t first = total_ - items_.size();
        return position > first ? static_cast<size_t>(position - first) : 0;
    }
    // Forgets the entries (the count goes on).
    void Clear() { items_.clear(); }

private:
    std::vector<T> items_;
    uint64_t total_ = 0;
};

}  // namespace q
