#pragma once
#include "engine/Component.h"

namespace Oriel {

/// An empty component on which static services run their timed tasks; it
/// survives scene changes.
class TaskRunner : public Engine::Component {
public:
    void Awake() override;
    /// A runner on a persistent object of its own, made on first use.
    static TaskRunner& Create(const std::string& name);
};

}  // namespace Oriel
