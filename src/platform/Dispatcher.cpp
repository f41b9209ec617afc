/*
 * Detaches the queue before running it, so an action may post without disturbing the loop.
 */
#include "platform/Dispatcher.h"

namespace Platform {

void Dispatcher::Post(std::function<void()> action) { queue_.push_back(std::move(action)); }

void Dispatcher::RunPending() {
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& a : batch) a();
}

}  // namespace Platform
