#pragma once
#include "engine/Component.h"

namespace Mintfall {

/// Keeps a portrait layout whole on every screen: the canvas scaler on the
/// same object fits the reference width on screens narrower than the
/// reference (tall phones get more height) and the reference height on wider
/// ones (tablets get more width), so nothing authored is ever cut off.
class PortraitCanvasFit : public Engine::Component {
public:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
};

}  // namespace Mintfall
