/*
 * Runs coroutine tasks from one wait to the next. Each started task has a TaskState whose leaf is
 * the innermost suspended frame; an awaiter stores the wait and the leaf there, and Resume later
 * continues the leaf once that wait is over. A nested task shares its parent's state and hands
 * control back through its final awaiter. Frames are destroyed only while the task is not running.
 */
#include "engine/Task.h"

#include "engine/Component.h"
#include "engine/FrameErrors.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <exception>

namespace Engine {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    TaskState* s = p.state;
    // A finished nested task passes control straight to its parent. With done set after an error,
    // the parent stays suspended and control returns to Run.
    if (p.continuation && s && !s->done) {
        s->leaf = p.continuation;
        return p.continuation;
    }
    if (s) s->done = true;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    std::string what = "an unknown error";
    try {
        // Rethrowing the current exception is how its type is found; one not derived from
        // std::exception keeps the default text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string doing = "a timed task";
    if (state && state->owner) doing += " of " + state->owner->gameObject().name;
    Log::Errorf("A task stopped on an error: {} ({})", what, doing);
    FrameErrors::Report(doing, what, true);
    // The whole task ends: a parent must not carry on after its step failed.
    if (state) state->done = true;
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    // The state goes down before the child runs, because its own waits are recorded through it.
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = h_;
    return h_;
}

namespace {
void SetWait(Task::Handle h, TaskWait w) {
    TaskState* s = h.promise().state;
    if (!s) return;
    s->wait = std::move(w);
    s->leaf = h;
}
}  // namespace

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::Frames;
    w.untilFrame = detail::TaskFrameCount() + 1;
    SetWait(h, std::move(w));
}

void Frames::await_suspend(Task::Handle h) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::Frames;
    w.untilFrame = detail::TaskFrameCount() + n;
    SetWait(h, std::move(w));
}

void Seconds::await_suspend(Task::Handle h) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::Seconds;
    // The frame floor makes even Seconds(0) wait a frame. Seconds(0.5) at frame 10 and time 2.0 is
    // ready from frame 11 once the time reaches 2.5.
    w.untilFrame = detail::TaskFrameCount() + 1;
    w.untilTime = detail::TaskScaledTime() + t;
    SetWait(h, std::move(w));
}

void RealSeconds::await_suspend(Task::Handle h) const noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::RealSeconds;
    w.untilFrame = detail::TaskFrameCount() + 1;
    w.untilTime = detail::TaskUnscaledTime() + t;
    SetWait(h, std::move(w));
}

void Until::await_suspend(Task::Handle h) noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::Until;
    w.predicate = std::move(pred);
    SetWait(h, std::move(w));
}

void While::await_suspend(Task::Handle h) noexcept {
    TaskWait w;
    w.kind = TaskWait::Kind::While;
    w.predicate = std::move(pred);
    SetWait(h, std::move(w));
}

bool TaskHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopRequested;
}

void TaskHandle::Stop() {
    auto s = state_.lock();
    if (!s || s->done) return;
    // A running task cannot have its frame destroyed under it, so it is only flagged here, and Run
    // finishes it at its next suspension.
    s->stopRequested = true;
    if (!s->running) {
        s->done = true;
        s->root = Task();  // destroys the frames now; locals' destructors run
    }
}

TaskScheduler::~TaskScheduler() { StopAll(); }

TaskHandle TaskScheduler::Start(Task task, Component* owner) {
    if (!task.Valid()) return {};
    auto s = std::make_shared<TaskState>();
    s->id = ++nextId_;
    s->owner = owner;
    task.h_.promise().state = s.get();
    s->leaf = task.h_;
    s->root = std::move(task);
    tasks_.push_back(s);
    Run(*s);
    return TaskHandle(s);
}

void TaskScheduler::Run(TaskState& s) {
    // Cleared before resuming, since the resumed code stores its next wait here.
    s.wait = {};
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.done || s.stopRequested) Finish(s);
}

void TaskScheduler::Finish(TaskState& s) {
    s.done = true;
    // Destroying the root frame also destroys any nested Task held in it.
    s.root = Task();
    dirty_ = true;
}

void TaskScheduler::Resume() {
    int frame = detail::TaskFrameCount();
    double now = detail::TaskScaledTime();
    double real = detail::TaskUnscaledTime();
    size_t n = tasks_.size();  // tasks started during this pass wait for the next
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TaskState> s = tasks_[i];  // keeps the state alive while it runs
        // Stop has no access to dirty_, so a task it ended is noticed here and removed after the
        // loop.
        if (s->done) {
            dirty_ = true;
            continue;
        }
        bool ready = false;
        switch (s->wait.kind) {
            case TaskWait::Kind::None: ready = true; break;
            case TaskWait::Kind::Frames: ready = frame >= s->wait.untilFrame; break;
            case TaskWait::Kind::Seconds: ready = frame >= s->wait.untilFrame && now >= s->wait.untilTime; break;
            case TaskWait::Kind::RealSeconds: ready = frame >= s->wait.untilFrame && real >= s->wait.untilTime; break;
            case TaskWait::Kind::Until: ready = s->wait.predicate(); break;
            case TaskWait::Kind::While: ready = !s->wait.predicate(); break;
        }
        // The predicate may itself have stopped the task, which leaves no frame to resume.
        if (ready && !s->done) Run(*s);
    }
    if (dirty_) {
        std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->done; });
        dirty_ = false;
    }
}

void TaskScheduler::StopAll() {
    // Works on a copy because destructors run by Stop may start tasks and so change tasks_. A task
    // that is running now is only flagged, so it stays in the list.
    auto all = tasks_;
    for (auto& s : all) TaskHandle(s).Stop();
    std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->done; });
}

size_t TaskScheduler::Count() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& s) { return !s->done; }));
}

}  // namespace Engine
