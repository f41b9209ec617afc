#pragma once
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Object.h"

#include <vector>

namespace Engine {
class SpriteRenderer;
}

namespace Mintfall {

class Group;

/// A soft light over every coin of the pile the mouse points at, when a
/// click there would take it: the player sees what a click will do before
/// making it. Nothing glows while play is closed, paused or under a window.
class PileHover : public Engine::Component {
public:
    /// The glow's picture (its pixels per unit give its size) and tint (authored).
    Engine::Sprite glow;
    Engine::Color tint{1, 0.97f, 0.8f, 0.45f};

    /// The pile glowing now, or null.
    Group* Hovered() const { return hovered_.get(); }

    void LateUpdate() override;

private:
    Group* FindHovered() const;
    Engine::Ref<Group> hovered_;
    Engine::Vector2 lastMouse_{-1, -1};
    std::vector<Engine::Ref<Engine::SpriteRenderer>> glows_;
};

}  // namespace Mintfall
