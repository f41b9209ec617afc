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

/// Lights the pile the mouse points at, when a click there would take it:
/// the player sees what a click will do before making it. A warm rim behind
/// its coins outlines the pile where it borders the heap, and a faint sheen
/// over them marks it where other piles cover its edges; the coins keep
/// their colours (a strong wash over them read as a pile greyed out). It
/// holds still: a light that breathed would redraw a still window for as
/// long as the mouse rests on the heap. Nothing glows while play is closed, paused or under a window.
class PileHover : public Engine::Component {
public:
    /// The glow's picture (its pixels per unit give its size) and the sheen's tint (authored).
    Engine::Sprite glow;
    Engine::Color tint{1, 0.98f, 0.88f, 0.22f};
    /// The rim: its tint and its size against the sheen's.
    Engine::Color rim{1, 0.86f, 0.35f, 0.95f};
    float rimScale = 1.6f;

    /// The pile glowing now, or null.
    Group* Hovered() const { return hovered_.get(); }

    void LateUpdate() override;

private:
    Group* FindHovered() const;
    Engine::Ref<Group> hovered_;
    Engine::Vector2 lastMouse_{-1, -1};
    Engine::SpriteRenderer* Light(size_t index, int sortingOrder);
    // Two a coin: its rim, then its sheen.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> glows_;
};

}  // namespace Mintfall
