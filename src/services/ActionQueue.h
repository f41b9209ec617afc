#pragma once
#include <functional>
#include <list>
#include <memory>

namespace Oriel {

/// Steps run one after another: each is started once, updated every tick
/// until its condition holds, then removed; the next starts on the tick after.
class ActionQueue {
public:
    struct Action {
        std::function<void()> start;
        std::function<void()> update;
        std::function<bool()> completed;
    };

    void Enqueue(Action action) { actions_.push_back(std::make_shared<Action>(std::move(action))); }
    void Insert(int index, Action action);
    void Clear() {
        actions_.clear();
        currentAction_.reset();
    }
    bool IsEmpty() const { return actions_.empty(); }
    size_t Count() const { return actions_.size(); }
    /// One tick; the owner calls it as often as it wants the queue to advance.
    void Update();

private:
    std::list<std::shared_ptr<Action>> actions_;
    std::shared_ptr<Action> currentAction_;
};

}  // namespace Oriel
