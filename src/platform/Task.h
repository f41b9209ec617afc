#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

/// The completion task a module's start-up returns. Every module of the game
/// hands back an already completed one; the host still waits properly for a
/// pending task, so a module that must finish later can complete it later.
/// Copies share one state; continuations run on the thread that completes it.
class Task {
public:
    /// A pending task; finish it with Complete or Fail.
    Task();
    static Task Completed();
    static Task Failed(std::string error);
    /// Completes when all of `tasks` have; fails with the first failure's text.
    static Task WhenAll(const std::vector<Task>& tasks);

    bool IsDone() const { return state_->done; }
    bool IsFaulted() const { return state_->done && state_->faulted; }
    const std::string& Error() const { return state_->error; }

    void Complete();
    void Fail(std::string error);
    /// Runs `next` once the task is done: at once when it already is.
    void Then(std::function<void(const Task&)> next) const;

private:
    struct State {
        bool done = false;
        bool faulted = false;
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };
    void Finish(bool faulted, std::string error);
    std::shared_ptr<State> state_;
};

}  // namespace Platform
