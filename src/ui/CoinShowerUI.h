#pragma once
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine::UI {
class Image;
}

namespace Mintfall {

/// A burst of coins thrown up from the element's centre that tumble down
/// under gravity and fade, drawn as screen elements so it shows above the
/// dimmer of a result panel. Runs on real time.
class CoinShowerUI : public Engine::Component {
public:
    /// The pictures coins are drawn with, picked in turn.
    std::vector<Engine::Sprite> sprites;
    /// Makes `sprites` when the shower first plays while it has none: its
    /// pictures are painted for a win, not for every level's start.
    std::function<std::vector<Engine::Sprite>()> paintSprites;
    int count = 36;
    /// Canvas units.
    float coinSize = 86;
    Engine::Vector2 speedRange{900, 1700};
    /// Spread of the launch around straight up, degrees either side.
    float spreadDegrees = 55;
    float gravity = 2600;
    Engine::Vector2 lifetimeRange{1.4f, 2.1f};
    uint32_t seed = 7;

    /// (Re)launches every coin.
    void Play();
    bool IsPlaying() const { return playing; }

    void Update() override;

private:
    struct Particle {
        Engine::Ref<Engine::UI::Image> image;
        Engine::Vector2 position, velocity;
        float age = 0, lifetime = 1, flipSpeed = 1, flipPhase = 0, size = 1;
    };
    std::vector<Particle> particles;
    bool playing = false;
    uint32_t state = 0;
    float Next01();
};

}  // namespace Mintfall
