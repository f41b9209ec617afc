#pragma once

namespace Mintfall {

class Coin;

/// The grass every coin carries, inactive until grass is placed on it: a big
/// tuft that stays until the grass goes and a small one in front of it that
/// the first hit tears off. Takes two hits; bursts into blades when it goes.
class GrassTemplate {
public:
    static constexpr int Life = 2;

    /// Builds the grass under `coin` and links it as the coin's grass.
    static void Attach(Coin& coin);
};

}  // namespace Mintfall
