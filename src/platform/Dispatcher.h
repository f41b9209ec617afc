#pragma once
#include <functional>
#include <vector>

namespace Platform {

/// The host's main-thread queue: work posted here runs at the next
/// `RunPending`, which the frame loop calls once per frame. The game's modules
/// receive it at start-up and do not use it.
class Dispatcher {
public:
    void Post(std::function<void()> action);
    /// Runs what was posted before this call; work posted meanwhile waits.
    void RunPending();
    size_t PendingCount() const { return queue_.size(); }

private:
    std::vector<std::function<void()>> queue_;
};

}  // namespace Platform
