#pragma once
#include "engine/Image.h"
#include "engine/WorldRenderer.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Engine {

/// Small effects: bursts (a coin leaving its pile, a cage breaking) and
/// trails (a coin flying to the tray). Particles live in world space, so a
/// trail stays behind a moving emitter. Every random draw comes from the
/// system's own generator, seeded from Engine::Random when it wakes (or from
/// `randomSeed`), so the same game gives the same sparks.
class ParticleSystem : public WorldRenderer {
public:
    struct Range {
        float min = 0, max = 0;
    };
    struct Burst {
        float time = 0;  ///< seconds after Play
        int count = 0;
    };
    enum class Shape {
        Circle,  ///< all around in the xy plane
        Sphere,  ///< all around in 3D
        Cone,    ///< within `coneAngle` degrees of `direction`
    };

    float duration = 1;  ///< length of one emission cycle, seconds
    bool loop = false;
    bool playOnAwake = false;
    bool useUnscaledTime = false;
    Range startLifetime{0.5f, 0.8f};
    Range startSpeed{2, 4};
    Range startSize{0.15f, 0.25f};  ///< world units across
    Color startColor = Color::White();
    float gravityModifier = 0;  ///< times 9.81 units/s² downwards
    float damping = 0;          ///< fraction of velocity lost per second
    float rateOverTime = 0;      ///< particles per second while emitting
    float rateOverDistance = 0;  ///< particles per world unit the emitter moves
    std::vector<Burst> bursts;
    Shape shape = Shape::Circle;
    float shapeRadius = 0;  ///< particles start within this distance of the emitter
    Vector3 direction{0, 1, 0};
    float coneAngle = 25;
    /// Size and alpha multipliers at birth and at death, linear in between.
    Range sizeOverLifetime{1, 0.3f};
    Range alphaOverLifetime{1, 0};
    int maxParticles = 500;
    uint32_t randomSeed = 0;  ///< fixed: every Play replays the same effect; 0: seeded once from Engine::Random
    /// The particle picture; a soft white dot when empty.
    std::shared_ptr<const Image> image;

    void Play();
    /// Stops emitting; live particles fade out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    /// Emits `count` particles now (scaled by the density), playing or not.
    void Emit(int count);
    /// Share of every effect's particles that are made (the player's reduced
    /// motion lowers it); at least one of a burst is kept.
    static void SetDensity(float share);
    static float Density();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && !stopped_; }
    /// Emitting, or particles still alive.
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Advances the simulation by `dt` seconds (what Update does each frame).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    bool Render(const RenderContext& context) override;
    void AddVisualState(VisualHash& hash) const override;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    /// The shared soft dot drawn when no image is set.
    static std::shared_ptr<const Image> SoftDot();

private:
    float Draw(Range r);
    void EnsureSeeded();
    void Spawn();
    std::mt19937 rng_;
    bool seeded_ = false;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool stopped_ = false;
    float time_ = 0;
    float rateCarry_ = 0;
    float distanceCarry_ = 0;
    size_t nextBurst_ = 0;
    Vector3 lastPosition_;
};

}  // namespace Engine
