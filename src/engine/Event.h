#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

/// Identifies one subscription; removing by id is how a listener leaves.
using ListenerId = uint64_t;

/// A notification with any number of listeners. Invoking is safe while
/// listeners add or remove themselves or others: removed listeners are not
/// called afterwards in the same invocation, added ones wait for the next.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    ListenerId Add(Handler h) {
        ListenerId id = ++nextId_;
        slots_.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void Remove(ListenerId id) {
        for (auto& s : slots_)
            if (s.id == id) s.handler.reset();
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& s : slots_) s.handler.reset();
        if (depth_ == 0) slots_.clear();
    }
    /// Adds a handler that removes itself after its first call.
    ListenerId AddOnce(Handler h) {
        auto idHolder = std::make_shared<ListenerId>(0);
        ListenerId id = Add([this, idHolder, h = std::move(h)](Args... a) {
            Remove(*idHolder);
            h(a...);
        });
        *idHolder = id;
        return id;
    }
    void Invoke(Args... args) {
        ++depth_;
        size_t n = slots_.size();  // listeners added during the call wait
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Handler> h = slots_[i].handler;  // keeps it alive if it removes itself
            if (h) (*h)(args...);
        }
        if (--depth_ == 0) Compact();
    }
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Expires with the event, so subscriptions that outlive it do nothing.
    std::weak_ptr<char> Token() const { return token_; }

    size_t Count() const {
        size_t c = 0;
        for (auto& s : slots_) c += s.handler ? 1 : 0;
        return c;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        ListenerId id;
        std::shared_ptr<Handler> handler;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return !s.handler; });
    }
    std::vector<Slot> slots_;
    ListenerId nextId_ = 0;
    int depth_ = 0;
    std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

/// Removes a subscription when it goes out of scope, so a listener that dies
/// never leaves a dangling handler behind.
class Subscription {
public:
    Subscription() = default;
    template <class... A>
    Subscription(Event<A...>& e, ListenerId id) {
        std::weak_ptr<char> alive = e.Token();
        remove_ = [&e, id, alive] {
            if (!alive.expired()) e.Remove(id);
        };
    }
    ~Subscription() { Reset(); }
    Subscription(Subscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    void Reset() {
        if (remove_) remove_();
        remove_ = nullptr;
    }

private:
    std::function<void()> remove_;
};

template <class... A>
Subscription Subscribe(Event<A...>& e, typename Event<A...>::Handler h) {
    return Subscription(e, e.Add(std::move(h)));
}

}  // namespace Engine
