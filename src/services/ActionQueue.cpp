/*
 * Advances a list of steps by one phase per tick: start, then update until done, then removal.
 */
#include "services/ActionQueue.h"

#include <algorithm>
#include <iterator>

namespace Oriel {

void ActionQueue::Insert(int index, Action action) {
    auto it = actions_.begin();
    std::advance(it, std::clamp(index, 0, static_cast<int>(actions_.size())));
    actions_.insert(it, std::make_shared<Action>(std::move(action)));
}

void ActionQueue::Update() {
    if (actions_.empty()) return;
    // The shared copy keeps a step alive if its start or update clears the queue.
    std::shared_ptr<Action> head = actions_.front();
    if (head != currentAction_) {
        currentAction_ = head;
        if (head->start) head->start();
        return;
    }
    // Without a condition, a step ends on the tick after its start.
    if (!head->completed || head->completed()) {
        actions_.pop_front();
        currentAction_.reset();
        return;
    }
    if (head->update) head->update();
}

}  // namespace Oriel
