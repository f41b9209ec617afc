#pragma once
#include "engine/Graphics.h"
#include "engine/Math.h"
#include "services/CurrencyEffect.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Component;
}

namespace Oriel {

/// The optional parts of a currency effect's start.
struct CurrencySpawnOptions {
    /// Information text shown beside the burst (with `showText`); none when empty.
    std::string information;
    /// Colour of the "+N" badge's text; white when unset.
    std::optional<Engine::Color> color;
    /// How far the badge and the text drift; (0, 0) when unset.
    std::optional<Engine::Vector2> positionModifier;
    CurrencyEffect::Action onFirstArrived;
    CurrencyEffect::Action onComplete;
    /// Runs at every arrival.
    CurrencyEffect::Action onSequenceComplete;
    float spreadMultiplier = 1;
    /// Icons get a random size around 1 this wide; 0 keeps them all at 1.
    float randomScaleFactor = 0;
};

/// The work of a currency effect manager, on the canvas of the component
/// that owns it: icons burst out at a point, spread, fly to their counter
/// and are counted in; icons are kept for reuse between effects.
/// Positions are in the owner's local canvas units.
class CurrencyEffectCore {
public:
    using Hook = std::function<void()>;
    CurrencyEffectCore(Engine::Component& owner, Hook onSpawn, Hook onArrive);
    ~CurrencyEffectCore();
    CurrencyEffectCore(const CurrencyEffectCore&) = delete;
    CurrencyEffectCore& operator=(const CurrencyEffectCore&) = delete;

    std::vector<CurrencyEffect::Currency> currencies;

    /// With the configured currency whose id is the target's; nothing when none is.
    void SpawnCurrency(int32_t count, Engine::Vector2 position, UI::PanelCurrency* target, bool showText,
                       const CurrencySpawnOptions& options = {});
    void SpawnCurrency(int32_t count, Engine::Vector2 position, UI::PanelCurrency* target, bool showText,
                       const CurrencyEffect::Currency& currency, const CurrencySpawnOptions& options = {});
    /// Launches the icons. Nothing for no target or an amount of 0; a
    /// negative amount is refused with an error.
    void Spawn(const Engine::Prefab& icon, int32_t count, Engine::Vector2 position, UI::PanelCurrency* target,
               const CurrencyEffect::Clip& soundReward, const CurrencyEffect::Clip& soundFinished,
               const CurrencySpawnOptions& options = {});
    /// Ends every effect at once: icons go, every effect's onComplete runs.
    void UnspawnCurrencies();
    /// One frame of flight.
    void Update();

    /// A screen point (pixels, origin bottom left) in the owner's local canvas units.
    Engine::Vector2 ScreenToLocal(Engine::Vector2 screenPoint) const;
    float ScaleFactor() const { return scaleFactor; }
    int AnimatedObjects() const { return animatedObjects; }
    const std::vector<std::shared_ptr<CurrencyEffect::CurrencyMove>>& Effects() const { return effect; }
    /// Icons waiting to be reused.
    size_t PooledIcons() const;

private:
    Engine::UI::Image* TakeIcon(const Engine::Prefab& icon);
    void ReturnIcon(Engine::UI::Image* icon);
    Engine::Vector2 TargetPoint(UI::PanelCurrency& target) const;
    void ShowInformation(const CurrencyEffect::Currency& currency, Engine::Vector2 position, Engine::Vector2 offset,
                         const std::string& information);
    void ShowBadge(const CurrencyEffect::Currency& currency, int32_t count, Engine::Vector2 position,
                   Engine::Vector2 offset, Engine::Color color);

    Engine::Component& owner;
    Hook onSpawn, onArrive;
    float scaleFactor = 1;
    int animatedObjects = 0;
    std::vector<std::shared_ptr<CurrencyEffect::CurrencyMove>> effect;
    // Inactive icons by the name of their template.
    std::map<std::string, std::vector<Engine::Ref<Engine::UI::Image>>> pool;
    std::map<const Engine::UI::Image*, std::string> iconTemplate;
};

}  // namespace Oriel
