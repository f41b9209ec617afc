#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Graphics.h"
#include "engine/Object.h"

#include <functional>
#include <string>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall {

class OverlayUI;

/// Presents a newly introduced booster with its first-time gift. The booster
/// lessons fill it in, set `onCollect`, show it and hide it; the collect
/// button works once per showing.
class BoosterUnlockedPopUpUI : public Engine::Component {
public:
    // Authored parts ------------------------------------------------------
    Engine::Ref<OverlayUI> overlay;
    Engine::Ref<Engine::GameObject> goPopUp;
    Engine::Ref<Engine::GameObject> goParticleBooster;
    Engine::Ref<Engine::UI::Image> iconBooster;
    Engine::Ref<Engine::UI::Image> iconBoosterCurve;
    Engine::Ref<Engine::UI::Text> textTitle;
    Engine::Ref<Engine::UI::Text> textDescription;
    Engine::Ref<Oriel::UI::ButtonEx> buttonCollect;
    Engine::Ref<Engine::UI::Text> textCollection;
    Engine::Ref<Engine::UI::Text> textCollectionShadow;
    Engine::Ref<Engine::UI::Text> textBoosterAmount;
    /// The collect button goes grey once used.
    bool grayscaleMaterial = true;

    /// Run by the collect button, set before showing.
    std::function<void()> onCollect;

    /// The start point of the gift flights.
    Engine::Transform* IconBoosterTransform() const;

    void SetTitle(const std::string& name);
    /// "x3" for 3.
    void SetAmount(int amount);
    void SetDescription(const std::string& text);
    void SetIcon(const Engine::Sprite& sprite);
    /// From Show until Hide.
    bool IsShowing() const { return isShowing; }
    void Show(bool withOverlay);
    void Hide(bool withOverlay, std::function<void()> onComplete);
    void ButtonCollect_OnClicked();

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Subscription collectClick;
    bool isShowing = false;
};

}  // namespace Mintfall
