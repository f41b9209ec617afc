/*
 * Turns an awarded amount into a burst of icons that fly to a counter and are counted in as they
 * land. A spawn takes icons from a pool or instantiates them, registers the whole amount with the
 * counter, and lets tweens spread the icons around the burst point. When its spread tween
 * completes, an icon joins its effect's list, and from then on Update moves it towards the
 * counter. Each landing takes one step off the registered amount, and the end of the effect takes
 * off the remainder. Effects, pool and template names are shared state, which UnspawnCurrencies
 * clears before it runs the completion callbacks.
 */
#include "services/CurrencyEffectCore.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace Oriel {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Icons cover the last stretch in about this long, however far they are.
constexpr float FlightSeconds = 0.4f;
// In the owner's canvas units. Update tests it before dividing by the distance, so that division
// never sees zero.
constexpr float ArrivalDistance = 0.1f;
// The width the spread was tuned for.
constexpr float ReferenceScreenWidth = 1242;
// Canvas units at a scale factor of 1; Spawn multiplies it by the screen's scale and the caller's
// multiplier.
constexpr float SpreadRadius = 36;

Vector2 RandomInsideUnitCircle() {
    // Two draws into locals: the order must not depend on the compiler.
    const float angle = Engine::Random::Range(0.0f, 2 * Engine::Pi);
    // The square root spreads points evenly over the disc's area; a plain draw would crowd them at
    // the centre. A draw of 0.25 gives radius 0.5, the circle that holds a quarter of the area.
    const float radius = std::sqrt(Engine::Random::Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector2 Local2(const Engine::Transform& t) {
    const Vector3 p = t.localPosition();
    return {p.x, p.y};
}

// A screen element not laid out yet would take its anchored position over a
// direct move at its first layout; laid out once, it keeps where it is put.
void PlaceAt(Engine::Transform& t, Vector2 local) {
    if (auto* rect = t.gameObject().GetComponent<Engine::UI::RectTransform>()) rect->ApplyLayout();
    t.SetLocalPosition({local.x, local.y, 0});
}

// A currency may leave its clips unset; a null clip is silent.
void Play(const CurrencyEffect::Clip& clip) {
    if (clip) AudioManager::Play(clip);
}

}  // namespace

// Up to 10, each unit gets its own icon. Above that the count is a fixed size per band, so 50
// flies as 5 icons of 10 and 1000 as 25 icons of 40. For a positive amount the result is at least
// 1 and never exceeds the amount, so the step is at least 1 too.
int32_t CurrencyEffect::IconsFor(int32_t count) {
    if (count <= 10) return count;
    if (count <= 50) return 5;
    if (count <= 90) return 9;
    if (count <= 150) return 15;
    if (count <= 200) return 20;
    return 25;
}

CurrencyEffectCore::CurrencyEffectCore(Engine::Component& o, Hook spawn, Hook arrive)
    : owner(o), onSpawn(std::move(spawn)), onArrive(std::move(arrive)) {}

// Ends no effect itself: pending onComplete callbacks run only if the owner calls
// UnspawnCurrencies first, as the manager does in OnDestroy.
CurrencyEffectCore::~CurrencyEffectCore() = default;

void CurrencyEffectCore::SpawnCurrency(int32_t count, Vector2 position, UI::PanelCurrency* target, bool showText,
                                       const CurrencySpawnOptions& options) {
    // Checked here because the id is read from the target before Spawn makes its own check.
    if (!target) return;
    const std::string id = target->Id();
    for (const auto& c : currencies)
        if (c.id == id) {
            // A copy: a callback of this effect may change the configured list.
            const CurrencyEffect::Currency currency = c;
            SpawnCurrency(count, position, target, showText, currency, options);
            return;
        }
}

void CurrencyEffectCore::SpawnCurrency(int32_t count, Vector2 position, UI::PanelCurrency* target, bool showText,
                                       const CurrencyEffect::Currency& currency, const CurrencySpawnOptions& options) {
    Spawn(currency.icon, count, position, target, currency.soundReward, currency.soundFinished, options);
    // Spawn reports nothing back, so its conditions on amount and target are repeated to keep the
    // text and badge from appearing for a refused amount.
    if (!showText || count <= 0 || !target) return;
    const Vector2 offset = options.positionModifier.value_or(Vector2{});
    if (currency.textInformation && !options.information.empty())
        ShowInformation(currency, position, offset, options.information);
    if (currency.panel) ShowBadge(currency, count, position, offset, options.color.value_or(Engine::Color::White()));
}

void CurrencyEffectCore::Spawn(const Engine::Prefab& icon, int32_t count, Vector2 position, UI::PanelCurrency* target,
                               const CurrencyEffect::Clip& soundReward, const CurrencyEffect::Clip& soundFinished,
                               const CurrencySpawnOptions& options) {
    if (count == 0 || !target) return;
    // A negative amount would take coins away from the counter with icons
    // that never complete; it is a caller's mistake, not an animation.
    if (count < 0) {
        Engine::Log::Errorf("CurrencyEffect: an amount of {} cannot fly to the {} counter; nothing is spawned", count,
                            target->Id());
        return;
    }
    if (!icon) {
        Engine::Log::Errorf("CurrencyEffect: the {} currency has no icon template", target->Id());
        return;
    }
    // At least 1 here, since zero and negative amounts have returned, so the division for the step
    // below is valid.
    const int32_t icons = CurrencyEffect::IconsFor(count);
    // Every icon first: an effect short of one would never complete.
    std::vector<Engine::UI::Image*> images;
    for (int32_t i = 0; i < icons; ++i) {
        Engine::UI::Image* image = TakeIcon(icon);
        if (!image) {
            // Icons already taken are active; they go back to the pool so that a failed start
            // leaves none on the canvas. Nothing has been registered with the counter yet.
            for (Engine::UI::Image* taken : images) ReturnIcon(taken);
            return;
        }
        images.push_back(image);
    }
    // The full amount is announced up front and taken back in parts as icons land. Over an
    // effect's life the values passed to the target must sum to zero.
    target->AddValueToBeAdded(count);
    Play(soundReward);
    if (onSpawn) onSpawn();

    // The step is rounded down and the full amount is kept as the remainder to settle. For 13, 5
    // icons carry 2 each; after five landings 3 are left, which Update settles at the end.
    auto move = std::make_shared<CurrencyEffect::CurrencyMove>(target, icons, count / icons, count, options.onFirstArrived,
                                                               options.onComplete, options.onSequenceComplete,
                                                               soundFinished);
    // The tweens hold the effect weakly, so a spread that outlasts its effect neither keeps it
    // alive nor adds icons to it.
    std::weak_ptr<CurrencyEffect::CurrencyMove> weak = move;
    for (int32_t i = 0; i < icons; ++i) {
        Engine::UI::Image* image = images[static_cast<size_t>(i)];
        Engine::Transform& t = image->transform();
        PlaceAt(t, position);
        image->preserveAspect = true;
        float scale = 1;
        // The range leans towards smaller icons: a factor of 0.5 draws from 0.5 to 1.1. The floor
        // of 0.1 keeps factors near or above 1 from giving zero or mirrored icons.
        if (options.randomScaleFactor > 0)
            scale = Engine::Random::Range(std::max(0.1f, 1 - options.randomScaleFactor),
                                          1 + 0.2f * options.randomScaleFactor);
        t.SetLocalScale({scale, scale, scale});
        ++animatedObjects;
        // On a screen 2484 pixels wide the scale factor is 2, so with a multiplier of 1 icons land
        // within 72 units of the burst point.
        const Vector2 spread = RandomInsideUnitCircle() * (scaleFactor * SpreadRadius * options.spreadMultiplier);
        Engine::Ref<Engine::UI::Image> ref = image;
        // Each icon spreads 0.02 s longer than the one before, from 0.3 s for the first to 0.78 s
        // for a 25th, so they set off for the counter in a stream and not as one clump.
        Engine::Tweens::LocalMove(t, {position.x + spread.x, position.y + spread.y, 0}, 0.3f + 0.02f * i)
            .SetEase(Engine::Ease::OutQuad)
            .SetUnscaled()
            .OnComplete([weak, ref] {
                // Icons spreading when the effect was called off are no longer its own.
                if (auto m = weak.lock(); m && ref) m->AddIcon(ref.get());
            });
    }
    effect.push_back(std::move(move));
}

void CurrencyEffectCore::ShowInformation(const CurrencyEffect::Currency& currency, Vector2 position, Vector2 offset,
                                         const std::string& information) {
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(currency.textInformation, &owner.transform());
    if (!go) return;
    go->SetActive(true);
    auto* text = go->GetComponentInChildren<Engine::UI::Text>(true);
    if (text) text->text = information;
    Engine::Transform& t = go->transform();
    // The template's own offset from the burst point is kept.
    const Vector3 authored = t.localPosition();
    // Starts at nothing so that the scale tween below can pop it in.
    t.SetLocalScale({0, 0, 0});
    PlaceAt(t, {position.x + authored.x, position.y + authored.y});
    Engine::Tweens::Scale(t, 1.0f, 0.2f).SetEase(Engine::Ease::OutBack).SetUnscaled();
    // Moves by a relative amount, so the drift adds to the position set above.
    Engine::Tweens::BlendableLocalMoveBy(t, {offset.x, offset.y, 0}, 0.5f).SetUnscaled();
    // With no text there is no fade to end the object, so it is destroyed after 1.5 s, the same
    // time as the 1 s delay plus 0.5 s fade below.
    if (!text) {
        Engine::Runtime::Instance().Destroy(go.get(), 1.5f);
        return;
    }
    Engine::Ref<Engine::UI::Text> ref = text;
    // The accessors go through a reference because the text can be destroyed while the tween is
    // waiting or running.
    Engine::Tweens::To<float>(
        *text, [ref] { return ref ? ref->color.a : 0.0f; },
        [ref](float a) {
            if (ref) ref->color.a = a;
        },
        0.0f, 0.5f)
        .SetDelay(1)
        .SetUnscaled()
        .OnComplete([go] {
            if (go) Engine::Runtime::Instance().Destroy(go.get());
        });
}

void CurrencyEffectCore::ShowBadge(const CurrencyEffect::Currency& currency, int32_t count, Vector2 position,
                                   Vector2 offset, Engine::Color color) {
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(currency.panel, &owner.transform());
    if (!go) return;
    go->SetActive(true);
    Engine::Transform& t = go->transform();
    t.SetLocalScale({0, 0, 0});
    PlaceAt(t, position);
    if (auto* text = go->GetComponentInChildren<Engine::UI::Text>(true)) {
        text->text = "+" + std::to_string(count);
        text->color = color;
    }
    Engine::Tweens::Scale(t, 1.0f, 0.2f).SetEase(Engine::Ease::OutBack).SetUnscaled();
    Engine::Tweens::BlendableLocalMoveBy(t, {offset.x, offset.y, 0}, 0.5f).SetUnscaled();
    auto* group = go->GetComponent<Engine::UI::CanvasGroup>();
    // The fade below needs a group, so a template without one gets it here.
    if (!group) group = go->AddComponent<Engine::UI::CanvasGroup>();
    Engine::Ref<Engine::UI::CanvasGroup> ref = group;
    // Fading the group's alpha takes the whole badge with it, not just the text.
    Engine::Tweens::To<float>(
        *group, [ref] { return ref ? ref->alpha : 0.0f; },
        [ref](float a) {
            if (ref) ref->alpha = a;
        },
        0.0f, 0.5f)
        .SetDelay(1)
        .SetUnscaled()
        .OnComplete([go] {
            if (go) Engine::Runtime::Instance().Destroy(go.get());
        });
}

// Reuses an inactive icon of the same template name, or instantiates one under the owner.
// Templates that share a name share a bin. Returns null, after destroying the useless object, if
// the template has no image.
Engine::UI::Image* CurrencyEffectCore::TakeIcon(const Engine::Prefab& icon) {
    auto& bin = pool[icon.name];
    while (!bin.empty()) {
        Engine::Ref<Engine::UI::Image> image = bin.back();
        bin.pop_back();
        // A pooled icon may have been destroyed meanwhile; its dead reference is dropped and the
        // next one tried.
        if (!image) continue;
        image->gameObject().SetActive(true);
        return image.get();
    }
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(icon, &owner.transform());
    if (!go) return nullptr;
    go->SetActive(true);
    auto* image = go->GetComponentInChildren<Engine::UI::Image>(true);
    if (!image) {
        Engine::Log::Errorf("CurrencyEffect: the icon template {} has no image", icon.name);
        Engine::Runtime::Instance().Destroy(go.get());
        return nullptr;
    }
    // Remembered so that ReturnIcon can find the right bin from the image alone.
    iconTemplate[image] = icon.name;
    return image;
}

// The icon must be non-null and come from TakeIcon, which recorded its template. Its tweens are
// killed first, so a spread still running cannot move it once it is pooled or reused.
void CurrencyEffectCore::ReturnIcon(Engine::UI::Image* icon) {
    Engine::Tweens::Kill(icon->transform());
    icon->gameObject().SetActive(false);
    pool[iconTemplate[icon]].push_back(icon);
}

size_t CurrencyEffectCore::PooledIcons() const {
    size_t n = 0;
    for (auto& [name, bin] : pool)
        for (auto& icon : bin) n += icon ? 1 : 0;
    // Counts live icons only; references to destroyed ones stay in their bins until TakeIcon meets
    // them or the pool is cleared.
    return n;
}

void CurrencyEffectCore::UnspawnCurrencies() {
    // Gathered first, so that the child list is not walked while its members are being destroyed.
    // Pooled icons are children too, which is why the pool is emptied below.
    std::vector<Engine::UI::Image*> images;
    for (Engine::Transform* child : owner.transform().children())
        if (auto* image = child->gameObject().GetComponent<Engine::UI::Image>()) images.push_back(image);
    for (Engine::UI::Image* image : images) {
        Engine::Tweens::Kill(image->transform());
        Engine::Runtime::Instance().Destroy(&image->gameObject());
    }
    pool.clear();
    // Keys are raw addresses; a stale entry could otherwise be matched to a later image at the
    // same address.
    iconTemplate.clear();
    // Callbacks may start new effects; those are not called off with these.
    auto ending = std::move(effect);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before callbacks
    // can add to it.
    effect.clear();
    for (auto& m : ending) {
        m->Icons().clear();
        // What never landed would otherwise stay held back from the counter for good.
        if (auto* target = m->Target().get()) target->AddValueToBeAdded(-m->Temp());
        // Nothing is left to settle: of 13 with two landings of 2, the 9 outstanding were just
        // taken off the target.
        m->SetTemp(0);
        // Only onComplete runs for effects ended this way; the onArrive hook is kept for those
        // that finish in Update.
        if (m->OnComplete()) m->OnComplete()();
    }
}

// Falls back to the unchanged screen point when the owner has no rect or the conversion fails,
// whatever the failed call left in the result.
Vector2 CurrencyEffectCore::ScreenToLocal(Vector2 screenPoint) const {
    auto* rect = owner.gameObject().GetComponent<Engine::UI::RectTransform>();
    Vector2 local = screenPoint;
    if (rect && !rect->ScreenPointToLocalPoint(screenPoint, local)) local = screenPoint;
    return local;
}

// Goes from world to screen to the owner's units, because the counter may sit on another canvas
// than the icons. The marker, if set, is the landing point in place of the panel itself.
Vector2 CurrencyEffectCore::TargetPoint(UI::PanelCurrency& target) const {
    const Engine::Transform& t = target.marker ? target.marker->transform() : target.transform();
    const Vector3 world = t.position();
    Vector2 screen{world.x, world.y};
    // Overlay elements sit at their screen pixels; others go through their camera.
    auto* rect = target.gameObject().GetComponent<Engine::UI::RectTransform>();
    Engine::UI::Canvas* canvas = rect ? rect->canvas() : nullptr;
    // The counter may be on a nested canvas; the camera is looked up on the root one.
    if (canvas) canvas = canvas->rootCanvas();
    if (canvas && canvas->renderCamera()) screen = canvas->WorldToScreenPoint(world);
    return ScreenToLocal(screen);
}

void CurrencyEffectCore::Update() {
    // Refreshed each frame to follow screen size changes; Spawn uses the latest value for its
    // spread.
    scaleFactor = static_cast<float>(Engine::Screen::width()) / ReferenceScreenWidth;
    // Unscaled, like the tweens, so effects keep moving when game time is slowed or stopped.
    const float dt = Engine::Time::unscaledDeltaTime();
    // A copy: arrival callbacks may start or call off effects.
    const auto running = effect;
    for (const auto& m : running) {
        // An effect called off by an earlier callback this frame is still in the copy; skipping it
        // keeps it from completing twice.
        if (std::find(effect.begin(), effect.end(), m) == effect.end()) continue;
        UI::PanelCurrency* target = m->Target().get();
        if (target) {
            const Vector2 point = TargetPoint(*target);
            auto& icons = m->Icons();
            for (size_t i = 0; i < icons.size();) {
                Engine::UI::Image* icon = icons[i].icon.get();
                if (!icon) {
                    icons.erase(icons.begin() + static_cast<long>(i));
                    continue;
                }
                const Vector2 at = Local2(icon->transform());
                const float d = Vector2::Distance(at, point);
                // Read before the update below, so an icon stands still on its first frame, when
                // its speed is still 0.
                const float speed = icons[i].time;
                // Sets the speed once from the starting distance: 400 units give 1000 per second,
                // held while the icon closes in. It is raised again only if the counter moves so
                // far off that the distance exceeds the speed.
                if (icons[i].time < d) icons[i].time = d / FlightSeconds;
                if (d < ArrivalDistance) {
                    Play(m->SoundFinished());
                    target->AddValueToBeAdded(-m->Step());
                    m->SetTemp(m->Temp() - m->Step());
                    // Runs before the arrival is recorded, so the callback still sees an arrived
                    // count of 0.
                    if (!m->IsFirstArrived() && m->OnFirstArrived()) m->OnFirstArrived()();
                    m->IncrementArrivedIcon();
                    if (m->OnSequenceComplete()) m->OnSequenceComplete()();
                    icons.erase(icons.begin() + static_cast<long>(i));
                    ReturnIcon(icon);
                    continue;
                }
                // Capped at the remaining distance so that a long frame cannot overshoot. The icon
                // then sits on the point and counts as arrived on the next frame.
                const float stepLength = std::min(speed * dt, d);
                const Vector2 next = at + (point - at) * (stepLength / d);
                icon->transform().SetLocalPosition({next.x, next.y, icon->transform().localPosition().z});
                // Advances only here; the branches that erase an entry leave the index on the one
                // that took its place.
                ++i;
            }
        }
        // A counter that went away takes what is left of its effect at once.
        if (m->ArrivedCount() >= m->IconsCount() || !target) {
            // Settles what rounding down left over, such as the last 3 of 13.
            if (target) target->AddValueToBeAdded(-m->Temp());
            for (auto& icon : m->Icons())
                if (icon.icon) ReturnIcon(icon.icon.get());
            m->Icons().clear();
            // Removed before the callbacks, so they see the effect as finished and may start
            // others; the copy being walked keeps this one alive until they return.
            std::erase(effect, m);
            if (m->OnComplete()) m->OnComplete()();
            if (onArrive) onArrive();
        }
    }
}

}  // namespace Oriel
