/*
 * Keeps a component's enabled flag and its tasks in step with the runtime: it reports each real
 * change of the flag, and holds the handles it needs to stop running tasks later.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Engine {

Component::~Component() {
    for (auto& t : tasks_) t.Stop();
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Runtime::Instance().Refresh(*this);
}

TaskHandle Component::StartTask(Task task) {
    if (!gameObject_->activeInHierarchy()) {
        Log::Warningf("Task not started: {} is inactive", gameObject_->name);
        return {};
    }
    // Forget finished tasks so the list does not grow with every wait.
    std::erase_if(tasks_, [](const TaskHandle& h) { return !h.IsRunning(); });
    TaskHandle h = Runtime::Instance().tasks().Start(std::move(task), this);
    // A task that finished before its first wait has nothing left to stop.
    if (h.IsRunning()) tasks_.push_back(h);
    return h;
}

void Component::StopAllTasks() {
    // Moved out first, so a Stop that leads back into tasks_ cannot disturb this loop.
    auto tasks = std::move(tasks_);
    tasks_.clear();
    for (auto& t : tasks) t.Stop();
}

}  // namespace Engine
