#pragma once
#include "engine/Image.h"

#include <memory>

namespace Mintfall {

/// Pictures of the HUD and the result screens that the shared art set has no
/// use for elsewhere, painted on first use and kept for the process.
class HudArt {
public:
    /// The dark pill behind the level number (460 × 120).
    static std::shared_ptr<const Engine::Image> LevelPill();
    /// A round teal button with a white turning arrow (160 × 160).
    static std::shared_ptr<const Engine::Image> RetryButton();
    /// The settings button: a gear on the same teal badge.
    static std::shared_ptr<const Engine::Image> GearButton();
    /// A title ribbon with folded tails (980 × 230), red or green.
    static std::shared_ptr<const Engine::Image> Ribbon(bool green);
    /// A gold star (220 × 220).
    static std::shared_ptr<const Engine::Image> Star();
    /// Soft light rays around a glow (1024 × 1024), drawn behind a win.
    static std::shared_ptr<const Engine::Image> Sunburst();
    /// A white "play" badge for advert buttons (96 × 96).
    static std::shared_ptr<const Engine::Image> VideoIcon();
    /// A round glossy backing for a big icon (260 × 260), light blue.
    static std::shared_ptr<const Engine::Image> IconDisc();
};

}  // namespace Mintfall
