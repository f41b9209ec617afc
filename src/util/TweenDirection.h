#pragma once

namespace Mintfall {

/// Direction of movement of a fly-in or fly-out: `Left` moves leftwards (a
/// fly-in enters from the right edge), `Down` moves downwards (a fly-in enters
/// from above the top edge).
enum class TweenDirection { Left = 0, Up = 1, Right = 2, Down = 3 };

}  // namespace Mintfall
