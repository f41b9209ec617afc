#pragma once
#include "engine/Image.h"

namespace Mintfall {

/// Coin pictures: faces with a symbol per colour (colour alone cannot tell ten
/// coins apart for every player), the reeded edge strip and the drop shadow.
class CoinArt {
public:
    /// `withSymbol` false leaves the face plain (the player's choice); the
    /// fake coin keeps its mark, which is what makes it a fake.
    static Engine::Image Face(int colorIndex, bool withSymbol = true);
    static Engine::Image Edge(int colorIndex);
    static Engine::Image Shadow();
    /// Paints the symbol of a colour index, `halfSize` pixels from its centre to
    /// its farthest point. Some symbols cut holes with BlendMode::Erase, so paint
    /// into a layer of its own and composite that.
    static void DrawSymbol(Engine::Painter& layer, int colorIndex, Engine::Vector2 centre, float halfSize,
                           Engine::Color colour);
};

}  // namespace Mintfall
