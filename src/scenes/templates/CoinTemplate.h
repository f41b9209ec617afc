#pragma once
#include "engine/Runtime.h"

namespace Mintfall {

/// The coin as it is authored: a shaded 3D coin with the colour's face, a flat
/// face sprite over it while it lies in a pile, a drop shadow, its part of the
/// pile's physics shape, a pick sphere for taps, a burst where it leaves its
/// pile, a short trail in flight and its grass, inactive until grass is
/// placed on it. One look per playable colour and the fake one.
class CoinTemplate {
public:
    static constexpr float Radius = 0.3f;
    static constexpr float Thickness = 0.09f;
    /// A coin in the tray sits in a well this many times its board size.
    static constexpr float TrayScale = 0.43f;

    /// Creates one unpainted coin under `parent`.
    static Engine::GameObject* Build(Engine::Transform* parent);
    static Engine::Prefab Prefab();
    /// Paints every coin, present and to come, with or without its symbol.
    static void ShowSymbols(bool on);
};

}  // namespace Mintfall
