#pragma once
// Multicast callback: handlers run in the order they were added. A handler is removed by the id `Add`
// returned, or, for a listener that may die first, held by the `Subscription` that `Subscribe` returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace q {

// A handler's place in an event for as long as the subscription lives: destroying or resetting it removes
// the handler, so a listener that keeps its subscriptions as members is never called once it is gone. It
// may outlive the event safely.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the handler now.
    void Reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    template <typename...>
    friend class Event;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    std::function<void()> cancel_;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same handlers; subscriptions stay with the event they were made on (after an assignment
    // they hold nothing).
    Event(const Event& o) : state_(std::make_shared<State>(*o.state_)) {}
    Event& operator=(const Event& o) {
        if (this != &o) state_ = std::make_shared<State>(*o.state_);
        return *this;
    }

    uint64_t Add(Handler h) {
        state_->handlers.push_back({++state_->nextId, std::move(h)});
        return state_->nextId;
    }
    void Remove(uint64_t id) { Erase(*state_, id); }
    // Adds `h` for as long as the returned subscription lives.
    Subscription Subscribe(Handler h) {
        const uint64_t id = Add(std::move(h));
        return Subscription([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock()) Erase(*state, id);
        });
    }
    void Clear() { state_->handlers.clear(); }
    size_t Count() const { return state_->handlers.size(); }
    // A copy is invoked, so a handler may add or remove handlers safely.
    void Invoke(Args... args) const {
        auto copy = state_->handlers;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Handler fn;
    };
    struct State {
        std::vector<Entry> handlers;
        uint64_t nextId = 0;
    };
    static void Erase(State& s, uint64_t id) {
        std::erase_if(s.handlers, [id](const Entry& e) { return e.id == id; });
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace q
