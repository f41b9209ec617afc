/*
 * Carries an outcome from whoever finishes a task to whoever waits for it: Complete and Fail both
 * end in Finish, which records the result and then runs what Then has queued. After that, Then no
 * longer queues but calls its function at once. WhenAll is built on Then alone, counting down one
 * shared Join.
 */
#include "platform/Task.h"

namespace Platform {

Task::Task() : state_(std::make_shared<State>()) {}

Task Task::Completed() {
    Task t;
    t.Complete();
    return t;
}

Task Task::Failed(std::string error) {
    Task t;
    t.Fail(std::move(error));
    return t;
}

Task Task::WhenAll(const std::vector<Task>& tasks) {
    Task all;
    struct Join {
        size_t remaining;
        bool faulted = false;
        std::string error;
    };
    auto join = std::make_shared<Join>(Join{tasks.size(), false, {}});
    if (tasks.empty()) {
        all.Complete();
        return all;
    }
    for (const Task& t : tasks) {
        t.Then([all, join](const Task& done) mutable {
            if (done.IsFaulted() && !join->faulted) {
                join->faulted = true;
                join->error = done.Error();
            }
            // With three tasks this goes from 3 to 2 to 1 to 0, and all stays pending until the
            // last one ends, even after a failure.
            if (--join->remaining == 0) {
                if (join->faulted)
                    all.Fail(join->error);
                else
                    all.Complete();
            }
        });
    }
    return all;
}

void Task::Complete() { Finish(false, {}); }
void Task::Fail(std::string error) { Finish(true, std::move(error)); }

void Task::Finish(bool faulted, std::string error) {
    if (state_->done) return;  // the first outcome stands
    // Set before the continuations run, so a Then made inside one of them is called at once
    // instead of being queued after the list was taken.
    state_->done = true;
    state_->faulted = faulted;
    state_->error = std::move(error);
    auto continuations = std::move(state_->continuations);
    state_->continuations.clear();
    for (auto& c : continuations) c(*this);
}

void Task::Then(std::function<void(const Task&)> next) const {
    if (state_->done)
        next(*this);
    else
        state_->continuations.push_back(std::move(next));
}

}  // namespace Platform
