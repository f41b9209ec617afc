/*
 * Builds a new object in the persistent scene on each Create call and keeps it across scene
 * changes.
 */
#include "services/TaskRunner.h"

#include "engine/Runtime.h"

namespace Oriel {

void TaskRunner::Awake() { Engine::DontDestroyOnLoad(&gameObject()); }

TaskRunner& TaskRunner::Create(const std::string& name) {
    auto* go = Engine::GameObject::Create(Engine::Runtime::Instance().scenes().PersistentScene(), name);
    return *go->AddComponent<TaskRunner>();
}

}  // namespace Oriel
