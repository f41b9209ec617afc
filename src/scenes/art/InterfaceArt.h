#pragma once
#include "engine/Image.h"

namespace Mintfall {

/// Pictures of the screen furniture: tutorial hand, booster icons, panels,
/// buttons, badges, the splash emblem and particle sprites.
class InterfaceArt {
public:
    static Engine::Image Hand();
    /// kind 0 extra tray, 1 undo, 2 shuffle.
    static Engine::Image Booster(int kind);
    static Engine::Image Lock();
    static Engine::Image AddBadge();
    /// The red disc behind a booster's stock number.
    static Engine::Image AmountBadge();
    /// The halo behind an active booster button.
    static Engine::Image BoosterGlow();
    static Engine::Image CurrencyCoin();
    /// A popup body meant for nine-slice drawing with `PanelCorner` pixel corners.
    static Engine::Image Panel();
    /// The button in greys; each colour is a gradient map of it, so all buttons
    /// share one shape and lighting.
    static Engine::Image ButtonMaster();
    static Engine::Image Button(Engine::Color colour, const Engine::Image& master);
    static Engine::Image CloseButton();
    static Engine::Image Logo();
    static Engine::Image ParticleDot();
    static Engine::Image ParticleSparkle();

    static constexpr int PanelCorner = 64;
};

}  // namespace Mintfall
