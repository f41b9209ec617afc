#include "core/MatchTrayLook.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

#include <algorithm>

namespace Mintfall {

namespace {
// The parked tray's tint: a cool grey that keeps the colour readable.
const Engine::Color Parked{0.62f, 0.64f, 0.74f, 0.8f};

Engine::Color Mix(const Engine::Color& a, const Engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

float MatchTrayLook::Parkedness() const {
    const float x = transform().localPosition().x;
    return std::clamp((x - FrontX) / (ParkedX - FrontX), 0.0f, 1.0f);
}

float MatchTrayLook::DrawnX() const {
    const float x = transform().localPosition().x;
    // Leaving to the left it is drawn where it is; coming in, its picture
    // covers the shorter way at the same pace, so it arrives with the tray.
    return x <= FrontX ? x : FrontX + (DrawnParkedX - FrontX) * Parkedness();
}

void MatchTrayLook::LateUpdate() {
    const float t = Parkedness();
    const Engine::Color tint = Mix(Engine::Color::White(), Parked, t);
    const float s = 1 + (ParkedScale - 1) * t;
    transform().SetLocalScale({s, s, 1});
    // The pictures are children of the scaled tray: their shift is in its units.
    const float shift = (DrawnX() - transform().localPosition().x) / s;
    for (Engine::SpriteRenderer* r : {back.get(), front.get()}) {
        if (!r) continue;
        r->color = tint;
        Engine::Vector3 p = r->transform().localPosition();
        p.x = shift;
        r->transform().SetLocalPosition(p);
    }
}

}  // namespace Mintfall
