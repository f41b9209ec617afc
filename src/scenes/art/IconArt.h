#pragma once
#include "engine/Image.h"

namespace Mintfall {

/// The application's icon: a little heap of coins over the sky of the board,
/// in a rounded square the way desktops show launchers. Painted at the size
/// asked for from one master, so small sizes are shrunk art, not blurry crops.
class IconArt {
public:
    static Engine::Image AppIcon(int size);
};

}  // namespace Mintfall
