#pragma once
#include "engine/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/Camera.h"
#include "services/CurrencyEffectCore.h"
#include "services/SceneSingleton.h"

#include <string>

namespace Oriel {

/// Runs currency fly effects on its own canvas: icons burst out at a point,
/// spread, fly into a counter panel, which counts up as they land, with an
/// optional "+N" badge and information text at the burst. One per scene per
/// kind of canvas; each kind has its own pair of notifications.
template <class T>
class CurrencyEffectManager : public SceneSingleton<T> {
public:
    /// An effect started.
    static Engine::Event<>& OnSpawn() {
        static Engine::Event<> e;
        return e;
    }
    /// An effect finished: its last icon arrived.
    static Engine::Event<>& OnArrive() {
        static Engine::Event<> e;
        return e;
    }

    /// The configured kinds of currency.
    std::vector<CurrencyEffect::Currency>& currencies() { return core.currencies; }
    Engine::UI::Canvas* canvas() const { return canvas_.get(); }
    float scaleFactor() const { return core.ScaleFactor(); }
    /// Icons launched since the manager was made.
    int AnimatedObjects() const { return core.AnimatedObjects(); }
    const std::vector<std::shared_ptr<CurrencyEffect::CurrencyMove>>& effect() const { return core.Effects(); }
    size_t PooledIcons() const { return core.PooledIcons(); }

    /// With the configured currency whose id is the target's; nothing when there is none.
    void SpawnCurrency(int32_t count, Engine::Vector2 position, UI::PanelCurrency* target, bool showText,
                       const CurrencySpawnOptions& options = {}) {
        core.SpawnCurrency(count, position, target, showText, options);
    }
    void SpawnCurrency(int32_t count, Engine::Vector2 position, UI::PanelCurrency* target, bool showText,
                       const CurrencyEffect::Currency& currency, const CurrencySpawnOptions& options = {}) {
        core.SpawnCurrency(count, position, target, showText, currency, options);
    }
    void Spawn(const Engine::Prefab& icon, int32_t count, Engine::Vector2 position, UI::PanelCurrency* target,
               const CurrencyEffect::Clip& soundReward, const CurrencyEffect::Clip& soundFinished,
               const CurrencySpawnOptions& options = {}) {
        core.Spawn(icon, count, position, target, soundReward, soundFinished, options);
    }
    void UnspawnCurrencies() { core.UnspawnCurrencies(); }
    void SetSortingLayerName(const std::string& name) {
        if (auto* c = canvas_.get()) c->sortingLayerName = name;
    }
    /// A screen point in the manager's canvas units, where bursts are placed.
    Engine::Vector2 ScreenToLocal(Engine::Vector2 screenPoint) const { return core.ScreenToLocal(screenPoint); }

    void Start() override {
        canvas_ = this->gameObject().template GetComponent<Engine::UI::Canvas>();
        if (auto* c = canvas_.get(); c && c->renderMode != Engine::UI::RenderMode::ScreenSpaceOverlay)
            c->worldCamera = Engine::Camera::main();
        Update();
    }
    void Update() override { core.Update(); }
    void OnDestroy() override {
        core.UnspawnCurrencies();
        SceneSingleton<T>::OnDestroy();
    }

private:
    CurrencyEffectCore core{*this, [] { OnSpawn().Invoke(); }, [] { OnArrive().Invoke(); }};
    Engine::Ref<Engine::UI::Canvas> canvas_;
};

/// The manager on an overlay canvas.
class CurrencyEffectOverlay : public CurrencyEffectManager<CurrencyEffectOverlay> {};
/// The manager on a canvas drawn through the main camera.
class CurrencyEffectScreenSpace : public CurrencyEffectManager<CurrencyEffectScreenSpace> {};

}  // namespace Oriel
