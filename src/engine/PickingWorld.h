#pragma once
#include "engine/Runtime.h"

#include <vector>

namespace Engine {

class PickShape;

/// The enabled pick shapes of the running game; Physics casts against them.
class PickingWorld : public EngineSystem {
public:
    ~PickingWorld() override;
    /// The running runtime's picking world, or nullptr.
    static PickingWorld* Current();
    /// The running runtime's picking world, added when missing.
    static PickingWorld& Get();

    const std::vector<PickShape*>& shapes() const { return shapes_; }
    /// Whether casts that leave it to the global setting report triggers.
    bool queriesHitTriggers = true;

private:
    friend class PickShape;
    void Add(PickShape& s);
    void Remove(PickShape& s);

    std::vector<PickShape*> shapes_;
    uint32_t nextSerial_ = 0;
};

}  // namespace Engine
