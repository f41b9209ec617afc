#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Component;
class TaskScheduler;
struct TaskState;

/// A timed task written as a C++20 coroutine:
///
///     Task Blink() { while (true) { Toggle(); co_await Seconds(0.5f); } }
///
/// Start it with Component::StartTask (or TaskScheduler::Start); it runs at
/// once up to its first wait. A task may `co_await` another Task, which then
/// runs inside it and resumes it when done. Stopping a task destroys its frame,
/// so its locals' destructors run.
///
/// Write tasks as member functions or free functions taking what they need as
/// parameters, never as capturing lambdas: a lambda's captures live in its
/// closure object, which is gone by the time the task resumes.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        TaskState* state = nullptr;
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a task runs it as a nested step of the awaiting task.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class TaskScheduler;
    Handle h_;
};

/// What a suspended task is waiting for.
struct TaskWait {
    enum class Kind { None, Frames, Seconds, RealSeconds, Until, While };
    Kind kind = Kind::None;
    int untilFrame = 0;
    double untilTime = 0;
    std::function<bool()> predicate;
};

struct TaskState {
    Task root;
    std::coroutine_handle<> leaf;  // the innermost frame to resume
    TaskWait wait;
    Component* owner = nullptr;
    bool done = false;
    bool stopRequested = false;
    bool running = false;
    uint64_t id = 0;
};

/// Lets the owner of a task stop it early or ask whether it still runs.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    void Stop();
    bool operator==(const TaskHandle& o) const { return !state_.owner_before(o.state_) && !o.state_.owner_before(state_); }

private:
    friend class TaskScheduler;
    std::weak_ptr<TaskState> state_;
};

/// Runs the tasks of one runtime; resumed once per frame after Update.
class TaskScheduler {
public:
    TaskHandle Start(Task task, Component* owner = nullptr);
    /// Resumes every task whose wait is over (one pass per frame).
    void Resume();
    void StopAll();
    size_t Count() const;
    ~TaskScheduler();

private:
    void Run(TaskState& s);
    void Finish(TaskState& s);
    std::vector<std::shared_ptr<TaskState>> tasks_;
    uint64_t nextId_ = 0;
    bool dirty_ = false;
};

namespace detail {
double TaskScaledTime();
double TaskUnscaledTime();
int TaskFrameCount();
template <class P>
TaskState* StateOf(std::coroutine_handle<P> h) {
    return h.promise().state;
}
}  // namespace detail

/// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resume after n frames (n <= 0 does not wait).
struct Frames {
    int n;
    explicit Frames(int count) : n(count) {}
    bool await_ready() const noexcept { return n <= 0; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resume once t seconds of scaled game time have passed (at least one frame).
struct Seconds {
    float t;
    explicit Seconds(float seconds) : t(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resume once t seconds of unscaled real time have passed (at least one frame).
struct RealSeconds {
    float t;
    explicit RealSeconds(float seconds) : t(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resume when the condition holds; does not wait when it already holds.
struct Until {
    std::function<bool()> pred;
    explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};

/// Resume when the condition stops holding; does not wait when it is false.
struct While {
    std::function<bool()> pred;
    explicit While(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return !pred(); }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace Engine
