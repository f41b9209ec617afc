/*
 * Chooses between matching width and height on awake and again on every update, so a resized or
 * rotated screen is followed.
 */
#include "ui/PortraitCanvasFit.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace Mintfall {

void PortraitCanvasFit::Apply() {
    auto* scaler = GetComponent<Engine::UI::CanvasScaler>();
    const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
    if (!scaler || w <= 0 || h <= 0) return;
    const Engine::Vector2 ref = scaler->referenceResolution;
    // With a 1000 by 2000 reference (0.5), a 900 by 1500 screen gives 0.6 and matches height; an
    // equal ratio matches width.
    scaler->matchWidthOrHeight = w / h > ref.x / ref.y ? 1.0f : 0.0f;
}

}  // namespace Mintfall
