#pragma once

namespace Mintfall {

/// The game's named layers. "Default" and "UI" are the engine's own slots; the
/// others take free slots from 8 up. `Register()` names them in the engine's
/// layer table; call it once at start-up (and again after the table is reset).
class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    /// Drawn by the collect camera above the board (a jail cell's gate).
    static constexpr int Collect = 8;
    /// Grassy coins and obstacle parts that tap damage looks for.
    static constexpr int Destructible = 9;
    /// "JailInside": the inside of a jail cell.
    static constexpr int Jail = 10;
    static constexpr int JailCoin = 11;
    static constexpr int BoosterUI = 12;
    /// Raised above the tutorial overlay.
    static constexpr int Highlight = 13;
    static constexpr int Stack = 14;

    /// Names every slot above in `Engine::LayerMask`; idempotent.
    static void Register();
    /// The layer name of a slot above ("JailInside" for `Jail`); empty for others.
    static const char* NameOf(int layer);
};

}  // namespace Mintfall
