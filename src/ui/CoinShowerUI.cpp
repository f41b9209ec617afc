/*
 * Simulates a burst of coins as child image elements. Play creates the children it lacks and deals
 * every particle a new launch from the seed. Update moves, turns and fades the active ones,
 * switches off those past their lifetime and ends the shower when none is left. The children are
 * kept and reused by the next Play.
 */
#include "ui/CoinShowerUI.h"

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Mintfall {

using namespace Engine;

// Its own little generator: a celebration must not move the game's random
// stream, which replays of a seed depend on.
float CoinShowerUI::Next01() {
    // Unsigned arithmetic wraps at 32 bits by definition. Dropping the low 8 bits leaves 24, which
    // a float holds exactly, so the result stays below 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

void CoinShowerUI::Play() {
    // The exchange empties paintSprites before the painter runs, so one painter is called once
    // even if it returns no pictures.
    if (sprites.empty() && paintSprites) sprites = std::exchange(paintSprites, nullptr)();
    state = seed;
    while (static_cast<int>(particles.size()) < count) {
        auto* go = GameObject::Create("coin", &transform());
        go->SetLayer(gameObject().layer());
        auto* rt = go->AddComponent<Engine::UI::RectTransform>();
        rt->SetSizeDelta({coinSize, coinSize});
        auto* img = go->AddComponent<Engine::UI::Image>();
        img->raycastTarget = false;
        img->preserveAspect = true;
        particles.push_back({img, {}, {}});
    }
    // Reduced motion thins the shower like every other effect.
    const auto shown = static_cast<size_t>(
        std::max(1.0f, std::round(static_cast<float>(particles.size()) * Engine::ParticleSystem::Density())));
    // Hidden coins draw their random numbers too, so thinning the shower does not alter the flight
    // of those shown.
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        // Straight up is 90 degrees; a spread of 55 launches between 35 and 145.
        const float angle = (90 + (Next01() * 2 - 1) * spreadDegrees) * Deg2Rad;
        const float speed = speedRange.x + Next01() * (speedRange.y - speedRange.x);
        p.position = {(Next01() * 2 - 1) * 60, (Next01() * 2 - 1) * 30};
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        p.lifetime = lifetimeRange.x + Next01() * (lifetimeRange.y - lifetimeRange.x);
        p.flipSpeed = 5 + Next01() * 7;
        p.flipPhase = Next01() * 2 * Pi;
        p.size = 0.7f + Next01() * 0.5f;
        if (auto* img = p.image.get()) {
            if (!sprites.empty()) img->sprite = sprites[i % sprites.size()];
            img->gameObject().SetActive(i < shown);
        }
    }
    playing = true;
    // Writes position, scale and alpha now, since a relaunched coin still carries those of its
    // last flight.
    Update();
}

void CoinShowerUI::Update() {
    if (!playing) return;
    const float dt = Time::unscaledDeltaTime();
    bool any = false;
    for (Particle& p : particles) {
        auto* img = p.image.get();
        if (!img || !img->gameObject().activeSelf()) continue;
        p.age += dt;
        if (p.age >= p.lifetime) {
            img->gameObject().SetActive(false);
            continue;
        }
        any = true;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        auto& rt = img->rectTransform();
        rt.SetAnchoredPosition(p.position);
        // A coin turning over shows as its width swinging through zero.
        const float flip = std::abs(std::cos(p.flipPhase + p.flipSpeed * p.age));
        img->transform().SetLocalScale({p.size * std::max(0.08f, flip), p.size, 1});
        // With a lifetime of 2 s a coin is opaque until 1.4 s and then fades evenly: at 1.7 s its
        // alpha is 0.5.
        const float fadeFrom = p.lifetime * 0.7f;
        img->color.a = p.age < fadeFrom ? 1.0f : 1.0f - (p.age - fadeFrom) / (p.lifetime - fadeFrom);
    }
    playing = any;
}

}  // namespace Mintfall
