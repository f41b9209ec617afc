#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace Engine::UI

namespace Platform {

/// What the local mediation SDK puts on screen: a full-screen ad card over
/// everything (marked as an ad, with a little animation, a countdown, a
/// progress bar and a close control once the ad may be closed) and a banner
/// strip at the bottom centre. The full-screen ad takes every tap, so nothing
/// below it can be touched while it shows. It also steps the SDK each frame.
class AdScreen : public Engine::Component {
public:
    /// Above every canvas of the game.
    static constexpr int FullScreenSortingOrder = 30000;
    static constexpr int BannerSortingOrder = 29000;

    Engine::Ref<Engine::GameObject> fullScreen;
    Engine::Ref<Engine::GameObject> banner;
    Engine::Ref<Engine::UI::Button> buttonClose;
    Engine::Ref<Engine::UI::Button> buttonCard;
    Engine::Ref<Engine::UI::Button> buttonBanner;
    Engine::Ref<Engine::UI::Text> textTitle;
    Engine::Ref<Engine::UI::Text> textCountdown;
    Engine::Ref<Engine::UI::Text> textCloseHint;
    Engine::Ref<Engine::UI::Image> progressFill;
    Engine::Ref<Engine::UI::RectTransform> animation[3];
    Engine::Ref<Engine::UI::RectTransform> bannerDot;
    Engine::Ref<Engine::UI::RectTransform> bannerStrip;

    /// Screen pixels from the bottom edge to the top of the banner strip while
    /// it is on screen, else 0: what the game keeps clear at the bottom.
    float BannerTop() const;

    void Awake() override;
    void Update() override;

private:
    void Build();
    void Refresh();
    double animationTime_ = 0;
};

}  // namespace Platform
