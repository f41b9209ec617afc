#pragma once
#include "boosters/BoosterConfig.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "services/SceneSingleton.h"

#include <vector>

namespace Engine {
class Transform;
}

namespace Mintfall {

class Booster;
class BoosterUI;
class CurveObject;

/// The puzzle scene's registry of boosters and their buttons: makes them at
/// level start, finds them by kind, holds every button off at the end of
/// play, and flies a given booster's icon from a popup to its button.
class BoosterController : public Oriel::SceneSingleton<BoosterController> {
public:
    static constexpr float GiveFlightDuration = 0.6f;
    static constexpr float GiveScaleDuration = 0.2f;

    /// Authored: one record per kind, in bar order.
    std::vector<BoosterConfig> boostersConfig;
    Engine::Ref<CurveObject> curveObject;
    /// Authored: the flying booster icon; holds an image in its children.
    Engine::Prefab goBoosterCurveIcon;

    /// Creates the enabled, known kinds and one button each, in
    /// configuration order; called once by the level start.
    void Init();
    const std::vector<Engine::Ref<Booster>>& Boosters() const { return boosters; }

    Booster* GetBooster(BoosterType type) const;
    BoosterUI* GetBoosterUI(BoosterType type) const;
    /// The kind's introduction level, or -1 when no booster of it exists.
    int GetBoosterIntroducedLevelAt(BoosterType type) const;
    bool IsAnyActive() const;
    /// Starts or stops every booster of the kind, without the tap's rules.
    void Activate(BoosterType type);
    void Deactivate(BoosterType type);

    /// Holds every booster button disabled (end of play, last pile taken).
    void ForceDisableAllBoostersUI();
    /// Lifts the hold; the buttons come back through their own refresh.
    void RevokeForceDisableAllBoostersUI();
    bool IsForceDisableAllBoostersUI() const { return isForceDisableAllBoostersUI_; }

    /// An empty stock with the purchase action: the offer for the kind, paid
    /// with a rewarded video.
    void OpenPurchaseOffer(BoosterType type);

    /// Flies one icon of the kind from `startPoint` (a screen point) to
    /// `targetTransform`; returns the icon's scale-in. With no `parent` the
    /// icon goes under the first canvas at or below `sourceTransform`.
    Engine::Tween PlayGiveBoosterAnimation(BoosterType boosterType, Engine::Vector2 startPoint,
                                           Engine::Transform* sourceTransform, Engine::Transform* targetTransform,
                                           Engine::Transform* parent);

    /// Which of the three curves a flight starting at viewport x takes:
    /// 0 right, 1 middle, 2 left, -1 none (outside the screen).
    static int CurveForViewportX(float x);

private:
    std::vector<Engine::Ref<Booster>> boosters;
    bool isForceDisableAllBoostersUI_ = false;
};

}  // namespace Mintfall
