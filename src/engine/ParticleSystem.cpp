/*
 * Simulates short-lived particles on the CPU and draws each as a tinted picture. Play resets the
 * clock, the carries and the burst index, and each Update passes its frame time to Simulate, which
 * ages and moves what is alive before it emits bursts, then particles by time, then by distance
 * travelled. Both Emit and Simulate create particles through Spawn, which enforces the particle
 * limit. The playing and stopped flags are separate, so a stopped system goes on simulating until
 * its last particle has died. Render and AddVisualState only read the resulting list.
 */
#include "engine/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ProcessState.h"
#include "engine/VisualHash.h"
#include "engine/Random.h"
#include "engine/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float Gravity = 9.81f;
}

std::shared_ptr<const Image> ParticleSystem::SoftDot() {
    // Built on the first call and shared by all systems afterwards. The stops take the alpha from
    // 1 at the centre to 0 at the radius, so the dot has no hard rim.
    static const std::shared_ptr<const Image> dot = [] {
        auto img = std::make_shared<Image>(64, 64);
        Painter p(*img);
        p.FillCircle({32, 32}, 32,
                     Paint::Radial({32, 32}, 32,
                                   {{0, {1, 1, 1, 1}}, {0.35f, {1, 1, 1, 0.85f}}, {0.7f, {1, 1, 1, 0.3f}}, {1, {1, 1, 1, 0}}}));
        return img;
    }();
    return dot;
}

void ParticleSystem::Awake() { lastPosition_ = transform().position(); }

// Seeded on first use rather than on Awake, so a seed set after AddComponent counts.
void ParticleSystem::EnsureSeeded() {
    if (seeded_) return;
    uint32_t seed = randomSeed;
    if (seed == 0) seed = static_cast<uint32_t>(Random::Range(1, 0x7fffffff));
    rng_.seed(seed);
    seeded_ = true;
}

void ParticleSystem::OnEnable() {
    WorldRenderer::OnEnable();
    // Movement made while the component was disabled must not count as distance travelled, or a
    // trail would be laid across the gap on the next Simulate.
    lastPosition_ = transform().position();
    if (playOnAwake && !playing_) Play();
}

float ParticleSystem::Draw(Range r) {
    // An empty or reversed range yields its minimum without advancing the generator; the
    // distribution requires min <= max.
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(rng_);
}

void ParticleSystem::Play() {
    // A fixed seed replays the same effect every time it is played.
    if (randomSeed != 0) seeded_ = false;
    EnsureSeeded();
    // nextBurst_ only moves forward, so the bursts must be in time order. The stable sort keeps
    // bursts of equal time in the order they were listed.
    std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    playing_ = true;
    stopped_ = false;
    time_ = 0;
    rateCarry_ = 0;
    distanceCarry_ = 0;
    nextBurst_ = 0;
    lastPosition_ = transform().position();
    // Bursts at time zero appear on the frame Play is called.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0) Emit(bursts[nextBurst_++].count);
}

void ParticleSystem::Stop(bool clear) {
    stopped_ = true;
    if (clear) Clear();
    // With particles still alive playing_ stays true, and Simulate clears it once the last one has
    // expired.
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

namespace {
// A local static exists from the first call on, so it can be used during static initialisation,
// whatever the order.
float& DensityShare() {
    static float share = 1;
    return share;
}
}  // namespace

void ParticleSystem::SetDensity(float share) { DensityShare() = std::clamp(share, 0.0f, 1.0f); }
float ParticleSystem::Density() { return DensityShare(); }

void ParticleSystem::Emit(int count) {
    EnsureSeeded();
    // Rounds to the nearest whole particle but never down to none: a burst of 10 at 0.25 gives 3,
    // and a burst of 1 at 0.1 still gives 1.
    if (count > 0 && DensityShare() < 1)
        count = std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * DensityShare())));
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vector3 dir;
    switch (shape) {
        case Shape::Circle: {
            const float a = Draw({0, 2 * Pi});
            dir = {std::cos(a), std::sin(a), 0};
            break;
        }
        case Shape::Sphere: {
            // A uniform z with a uniform angle spreads directions evenly over the sphere; two
            // uniform angles would crowd them at the poles. The max guards the square root against
            // rounding below zero.
            const float z = Draw({-1, 1});
            const float a = Draw({0, 2 * Pi});
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            break;
        }
        case Shape::Cone: {
            // Turns the direction about the z axis only, so the cone is a flat fan in the xy plane
            // and the z part passes through unchanged.
            const float a = Draw({-coneAngle, coneAngle}) * Deg2Rad;
            const Vector3 d = direction.Normalized();
            dir = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a), d.z};
            break;
        }
    }
    // The square root spreads starting points evenly over a disc: a draw of 0.25 lands at half the
    // radius, so a quarter of the particles fall in the inner quarter of the area.
    const float offset = shapeRadius > 0 ? shapeRadius * std::sqrt(Draw({0, 1})) : 0.0f;
    const float speed = Draw(startSpeed);
    Particle p;
    p.position = transform().position() + dir * offset;
    p.velocity = dir * speed;
    // The lower limit keeps the lifetime above zero, because Render divides the age by it.
    p.lifetime = std::max(0.01f, Draw(startLifetime));
    p.size = Draw(startSize);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    const Vector3 gravity{0, -Gravity * gravityModifier, 0};
    // Damping 2 with a step of 0.1 s keeps 0.8 of the velocity. The limit at zero stops a long
    // step from reversing the motion.
    const float keep = std::max(0.0f, 1 - damping * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const Vector3 here = transform().position();
    if (isEmitting()) {
        time_ += dt;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
        if (rateOverTime > 0) {
            // The fraction left over carries to the next step: at 25 per second and 0.1 s steps,
            // 2.5 gives 2 particles now and 3 next time.
            rateCarry_ += rateOverTime * dt;
            while (rateCarry_ >= 1) {
                rateCarry_ -= 1;
                Spawn();
            }
        }
        if (rateOverDistance > 0) {
            const Vector3 from = lastPosition_;
            const float moved = Vector3::Distance(from, here);
            const float before = distanceCarry_;
            distanceCarry_ += moved * rateOverDistance;
            // Spread the new particles along the path, not in a clump at its end.
            int made = 0;
            while (distanceCarry_ >= 1) {
                distanceCarry_ -= 1;
                // Gives the fraction of this step's path at which the running total reached the
                // next whole particle. With 0.5 carried over, 2 units moved and a rate of 1, the
                // particles land at 0.25 and 0.75 of the way.
                const float along = moved > 0 ? (static_cast<float>(made + 1) - before) / (moved * rateOverDistance) : 1;
                const size_t n = particles_.size();
                Spawn();
                // Spawn places the particle around the current position, so only the difference to
                // the path point is added. The size check avoids shifting an older particle when
                // the limit refused the new one.
                if (particles_.size() > n) particles_.back().position += Vector3::Lerp(from, here, std::clamp(along, 0.0f, 1.0f)) - here;
                ++made;
            }
        }
        if (time_ >= duration) {
            if (loop) {
                // Keeps the overshoot so that cycles do not drift: 1.3 s into a 1 s cycle restarts
                // at 0.3, and bursts up to that time fire on the next step. The lower limit avoids
                // a remainder by zero.
                time_ = std::fmod(time_, std::max(duration, 1e-3f));
                nextBurst_ = 0;
            } else {
                stopped_ = true;
            }
        }
    }
    lastPosition_ = here;
    if (stopped_ && particles_.empty()) playing_ = false;
}

bool ParticleSystem::Render(const RenderContext& ctx) {
    if (particles_.empty()) return false;
    // The conditional yields a copy of the pointer, which this reference keeps alive until the
    // function returns.
    const std::shared_ptr<const Image>& img = image && !image->Empty() ? image : SoftDot();
    bool any = false;
    const Rect& vp = ctx.viewport;
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const float size = p.size * (sizeOverLifetime.min + (sizeOverLifetime.max - sizeOverLifetime.min) * t);
        Color c = p.color;
        c.a *= alphaOverLifetime.min + (alphaOverLifetime.max - alphaOverLifetime.min) * t;
        const float px = size * ctx.pixelsPerUnit;
        if (c.a <= 0.004f || px < 0.5f) continue;
        const Vector3 at = ctx.ToTarget(p.position);
        // Tests with the full size although only half of it reaches out from the centre, so a
        // particle is skipped only when clearly outside.
        if (at.x + px < vp.x || at.x - px > vp.x + vp.width || at.y + px < vp.y || at.y - px > vp.y + vp.height) continue;
        ctx.graphics.DrawImage(img, {}, {at.x - px / 2, at.y - px / 2, px, px}, c);
        any = true;
    }
    return any;
}

void ParticleSystem::AddVisualState(VisualHash& hash) const {
    hash.Add(image);
    hash.Add(sizeOverLifetime.min), hash.Add(sizeOverLifetime.max);
    hash.Add(alphaOverLifetime.min), hash.Add(alphaOverLifetime.max);
    hash.Add(particleCount());
    for (const Particle& p : particles_) {
        hash.Add(p.position);
        hash.Add(p.age);
        hash.Add(p.size);
        hash.Add(p.color);
    }
}

namespace {
// The reduced-motion choice thins every effect of the process.
const ProcessState::Registration particleSystemRegistration{"ParticleDensity", ProcessState::Stage::Engine,
                                              [] { DensityShare() = 1; },
                                              [] { return nlohmann::json(DensityShare()); }};
}  // namespace

}  // namespace Engine
