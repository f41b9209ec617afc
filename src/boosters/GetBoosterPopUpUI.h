#pragma once
#include "boosters/BoosterEnums.h"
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

class GrayscaleModifier;
class OverlayUI;

/// The offer of one booster for a rewarded video, with a coin-purchase
/// button beside it. What it shows and what its buttons do is filled in by
/// the kind's GetBoosterModifier. The purchase buttons work only between the
/// end of the opening animation and the start of the closing one, so one
/// opening buys at most once.
class GetBoosterPopUpUI : public Engine::Component {
public:
    // Authored parts ------------------------------------------------------
    Engine::Ref<OverlayUI> overlay;
    Engine::Ref<Engine::GameObject> goPopRibbon;
    Engine::Ref<Engine::GameObject> goPopUp;
    Engine::Ref<Engine::GameObject> goParticleBooster;
    /// Holder of the rewarded-video button.
    Engine::Ref<Engine::GameObject> goButtonBuyRV;
    Engine::Ref<Engine::UI::Image> iconBooster;
    Engine::Ref<Engine::UI::Image> iconBoosterCurve;
    Engine::Ref<Engine::UI::Text> textBoosterTitle;
    Engine::Ref<Engine::UI::Text> textDescription;
    /// The coin button's price label and the line that tells why a purchase
    /// was refused (presentation of this game's own).
    Engine::Ref<Engine::UI::Text> textCoinPrice;
    Engine::Ref<Engine::UI::Text> textMessage;
    /// The player's coins, under the coin price: a greyed price means more
    /// when the player can see what they have.
    Engine::Ref<Engine::UI::Text> textCoinBalance;
    Engine::Ref<Oriel::UI::ButtonEx> buttonClose;
    Engine::Ref<Oriel::UI::ButtonEx> buttonBuyWithCoin;
    Engine::Ref<Oriel::UI::ButtonEx> buttonBuyWithRv;

    // State ---------------------------------------------------------------
    bool IsShowing() const { return isShowing; }
    Engine::Transform* IconBoosterTransform() const;
    Oriel::UI::ButtonEx* ButtonBuyWithCoin() const { return buttonBuyWithCoin.get(); }
    Oriel::UI::ButtonEx* ButtonBuyWithRV() const { return buttonBuyWithRv.get(); }
    /// The purchase button the opening makes tappable.
    Oriel::UI::ButtonEx* ButtonSelectedMethod() const { return buttonSelectedMethod.get(); }
    /// Whether the coin button is greyed (it then refuses taps).
    bool IsCoinPurchaseGreyed() const { return coinGreyed; }

    void SetPayment(PaymentMethod method);
    /// Nothing when already showing.
    void Show();
    /// Nothing when not showing; `onComplete` runs `delay` + 0.2 s later.
    void Hide(std::function<void()> onComplete, float delay);
    void SetTitle(const std::string& text);
    void SetIcon(const Engine::Sprite& sprite);
    void SetDescription(const std::string& text);
    void SetCoinPrice(int price);
    /// A line on the popup saying why a purchase did not happen; empty clears it.
    void SetMessage(const std::string& text);
    void ResetElements();
    void ButtonClose_OnClicked();

    void Awake() override;
    void OnDestroy() override;

private:
    void SetTappable(Oriel::UI::ButtonEx* button, bool tappable);

    Engine::Ref<Oriel::UI::ButtonEx> buttonSelectedMethod;
    Engine::Ref<GrayscaleModifier> grayscaleModifierButtonBuyWithCoin;
    bool isShowing = false;
    bool coinGreyed = false;
    Engine::Subscription closeClick;
};

}  // namespace Mintfall
