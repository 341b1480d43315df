#pragma once
// Multicast callback: handlers run in the order they were added; removal by the id `Add` returned.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace q {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    uint64_t Add(Handler h) {
        handlers_.push_back({++nextId_, std::move(h)});
        return nextId_;
    }
    void Remove(uint64_t id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    // A copy is invoked, so a handler may add or remove handlers safely.
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    uint64_t nextId_ = 0;
};

}  // namespace q
