#include "autoplay/Autoplay.h"

#include "app/AppController.h"
#include "app/UserData.h"
#include "app/FadeController.h"
#include "app/LoadingController.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterShuffle.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/GetBoosterPopUpController.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/CircleCollider2D.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"
#include "platform/AdMediation.h"
#include "platform/AdScreen.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/ReviveUIController.h"
#include "ui/TutorialGameplay.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "util/InputUtils.h"

#include <algorithm>

namespace Mintfall {

namespace {

// A pile moving faster than this (world units a second) is still falling or
// sliding: the player waits for it to settle rather than chase it.
constexpr float RestingSpeed = 1.5f;
// Frames the player waits for its last tapped pile to leave before it takes
// the tap as refused and looks again.
constexpr int RefusedTapFrames = 45;
// Frames between two presses of the same panel's buttons.
constexpr int ButtonRepeatFrames = 30;
constexpr int ObstacleScanFrames = 6;
// Points this close to the screen's edge are not tapped.
constexpr float EdgeMargin = 2;
// Frames between two taps on booster buttons: the player looks at what the last one did.
constexpr int BoosterRepeatFrames = 30;
// A best pile scoring below this is no good tap.
constexpr double NoGoodTapScore = -6;

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Unit(uint64_t v) { return static_cast<double>(v >> 11) * (1.0 / 9007199254740992.0); }

bool OnScreen(Engine::Vector2 p) {
    return p.x >= EdgeMargin && p.y >= EdgeMargin && p.x <= static_cast<float>(Engine::Screen::width()) - EdgeMargin &&
           p.y <= static_cast<float>(Engine::Screen::height()) - EdgeMargin;
}

bool UnderInterface(Engine::Vector2 p) {
    return InputUtils::IsCustomPointerOverLayer(p, Layers::UI) || InputUtils::IsCustomPointerOverLayer(p, Layers::BoosterUI);
}

}  // namespace

Autoplay::Autoplay(AutoplayOptions options)
    : options_(options), strategy_(options.strength), random_(options.seed ^ 0x6175746F706C6179ull) {}

Autoplay::~Autoplay() = default;

uint64_t Autoplay::NextRandom() { return SplitMix(random_); }

std::optional<Engine::Vector2> Autoplay::ScreenCentreOf(Engine::Component& element) {
    auto* rt = element.GetComponent<Engine::UI::RectTransform>();
    if (!rt) return std::nullopt;
    const auto frame = rt->screenFrame();
    if (!frame) return std::nullopt;
    const Engine::Rect r = rt->rect();
    const Engine::Vector2 p = frame->Map({r.x + r.width / 2, r.y + r.height / 2});
    if (!OnScreen(p)) return std::nullopt;
    return p;
}

void Autoplay::Update() {
    ++frame_;
    ++idleFrames_;
    GameController* gc = GameController::Instance();
    TrackAttempt(gc);
    if (gc && current_) Observe(*gc);
    if (Stopped()) return;
    // An ad or an offer covers the game (also during loading): the player deals with it first.
    if (HandleAdScreen() || DismissBoosterOffer()) return;
    if (!gc || !current_) return;

    const HudPanel panel = InGameUIController::ShowingPanel();
    if (panel != lastPanel_) {
        lastPanel_ = panel;
        panelSeenFrame_ = frame_;
    }
    if (panel != HudPanel::None) {
        HandlePanels(panel);
        return;
    }
    PlayBoard(*gc);
}

void Autoplay::Observe(GameController& gc) {
    if (StackController* stack = StackController::Instance()) {
        current_->trayPeak = std::max(current_->trayPeak, stack->StackCount());
        current_->matches = stack->GetMatchedCoinsCount() / StackController::MatchCount;
    }
    if (frame_ % ObstacleScanFrames == 0) CountObstacles();
    CountBoosterUses();

    // The play flow says which result it has put up; a revive takes it down again.
    const ResultPanel shown = gc.ShownPanel();
    if (shown != ResultPanel::None && !resultShown_) {
        resultShown_ = true;
        current_->result = shown == ResultPanel::Win ? "win" : "loss";
        ++results_;
        if (onResult) onResult(*current_);
    } else if (shown == ResultPanel::None && resultShown_) {
        resultShown_ = false;
        current_->result.clear();
        ++current_->revives;
    }
}

void Autoplay::TrackAttempt(GameController* gc) {
    if (gc != game_.get()) {
        if (current_) FinishAttempt("abandoned");
        game_ = gc;
        resultShown_ = false;
        brokenSeen_.clear();
        lastTapped_ = nullptr;
        boosterSeen_ = {};
    }
    if (!gc) return;
    if (!current_ && gc->IsGameStarted()) {
        current_ = AutoplayAttempt{};
        current_->level = gc->CurrentLevel;
    }
    if (current_ && !resultShown_) ++current_->frames;
}

void Autoplay::FinishAttempt(const char* resultIfOpen) {
    if (current_->result.empty()) current_->result = resultIfOpen;
    attempts_.push_back(*current_);
    current_.reset();
}

void Autoplay::CountBoosterUses() {
    BoosterController* boosters = BoosterController::Instance();
    if (!boosters) return;
    // A use is a booster taken from the stock, or a free one starting its cooldown.
    for (Booster* b : Engine::Live(boosters->Boosters())) {
        const BoosterType type = b->GetBoosterType();
        const int stock = UserData::Booster(type);
        const auto index = static_cast<size_t>(type);
        if (index >= boosterSeen_.size()) continue;
        BoosterSeen& seen = boosterSeen_[index];
        if (seen.valid && (stock < seen.stock || (b->startTimer && !seen.cooling)))
            ++current_->boostersUsed[std::string(ToString(type))];
        seen = {true, stock, b->startTimer};
    }
}

void Autoplay::CountObstacles() {
    for (Destructible* d : Engine::FindObjectsOfType<Destructible>(true)) {
        if (!d->hasDestroyed) continue;
        const bool seen =
            std::any_of(brokenSeen_.begin(), brokenSeen_.end(), [d](const Engine::Ref<Destructible>& r) { return r.get() == d; });
        if (seen) continue;
        brokenSeen_.emplace_back(d);
        ++current_->obstaclesBroken;
    }
}

bool Autoplay::TapElement(Engine::Component* element) {
    if (!element || !element->gameObject().activeInHierarchy()) return false;
    const auto at = ScreenCentreOf(*element);
    if (!at) return false;
    Engine::Input::InjectTap(*at);
    lastTapFrame_ = frame_;
    idleFrames_ = 0;
    return true;
}

bool Autoplay::HandleAdScreen() {
    const auto ad = Platform::AdMediation::ShowingAd();
    if (!ad) return false;
    // A rewarded video is watched to its end: closed early it grants nothing.
    if (!ad->closable || (ad->format == "rewarded" && !ad->rewardGranted)) return true;
    if (frame_ - lastTapFrame_ < ButtonRepeatFrames) return true;
    if (auto* screen = Engine::FindObjectOfType<Platform::AdScreen>()) TapElement(screen->buttonClose.get());
    return true;
}

bool Autoplay::DismissBoosterOffer() {
    const GetBoosterPopUpController* offers = GetBoosterPopUpController::Instance();
    GetBoosterPopUpUI* popup = offers ? offers->getBoosterPopUpUI.get() : nullptr;
    if (!popup || !popup->IsShowing()) return false;
    // The player does not buy: it closes the offer once the close button works.
    Oriel::UI::ButtonEx* close = popup->buttonClose.get();
    if (close && close->interactable && frame_ - lastTapFrame_ >= ButtonRepeatFrames) TapElement(close);
    return true;
}

bool Autoplay::HandlePanels(HudPanel panel) {
    // A player reads the panel before pressing, and presses once.
    if (frame_ - panelSeenFrame_ < options_.reactionFrames) return false;
    if (frame_ - lastTapFrame_ < ButtonRepeatFrames) return false;
    Oriel::UI::ButtonEx* button = nullptr;
    if (panel == HudPanel::Win) {
        if (auto* win = UI::PanelWinUIController::Instance()) button = win->buttonNextLevel.get();
    } else if (panel == HudPanel::Revive) {
        if (auto* revive = UI::ReviveUIController::Instance()) {
            const AppController* app = AppController::Instance();
            const bool ad = app && app->IsRewardedAdAvailable();
            button = ad ? revive->buttonRevive.get() : revive->buttonClose.get();
        }
    } else if (panel == HudPanel::Retry) {
        // Only a stray tap opens the in-game retry dialog: keep playing.
        if (auto* retry = RetryUIController::Instance()) button = retry->buttonCancel.get();
    }
    if (!button || !button->interactable) return false;
    return TapElement(button);
}

bool Autoplay::PlayBoard(GameController& gc) {
    if (!gc.IsGameStarted() || gc.IsTriggerWin() || gc.IsTriggerLose()) return false;
    if (const LoadingController* loading = LoadingController::Instance(); loading && loading->IsLoading()) return false;
    if (const AppController* app = AppController::Instance())
        if (const FadeController* fade = app->fade.get(); fade && (fade->IsShowing() || fade->IsHiding())) return false;
    StackController* stack = StackController::Instance();
    if (!stack) return false;
    if (frame_ - lastTapFrame_ < options_.tapIntervalFrames) return false;
    // A lesson may hold the tray's match until its message is tapped away;
    // waiting for that match would wait for ever.
    if (stack->isMatchingHalted && HandleLesson()) return true;
    // A match on its way out, or a full match tray about to go: its refill
    // changes the tray, so the player waits to see it.
    if (stack->IsMatching || static_cast<int>(stack->TargetStack().size()) >= StackController::MatchCount) return false;
    if (Group* last = lastTapped_.get();
        last && last->gameObject().activeInHierarchy() && frame_ - lastTapFrame_ < RefusedTapFrames)
        return false;
    if (HandleLesson()) return true;
    if (options_.useBoosters)
        if (BoosterController* boosters = BoosterController::Instance()) {
            auto* shuffle = dynamic_cast<BoosterShuffle*>(boosters->GetBooster(BoosterType::Shuffle));
            if (shuffle && shuffle->IsAwaitingConfirm()) {
                BoosterUIController* bar = BoosterUIController::Instance();
                Oriel::UI::ButtonEx* confirm = bar ? bar->buttonConfirmBooster.get() : nullptr;
                if (confirm && confirm->interactable && frame_ - lastTapFrame_ >= options_.reactionFrames)
                    TapElement(confirm);
                return true;
            }
            // An undo or a shuffle on its way holds the board.
            const Booster* undo = boosters->GetBooster(BoosterType::Undo);
            if ((undo && undo->IsActive) || (shuffle && shuffle->IsActive)) return false;
        }

    if (options_.randomTaps > 0 && Unit(NextRandom()) < options_.randomTaps) {
        TapRandomPoint();
        return true;
    }

    std::vector<Pile> piles = TappablePiles(gc);
    // The pile an undo just took back is left for another choice, if there is one.
    if (Group* undone = undonePile_.get(); undone && piles.size() > 1)
        std::erase_if(piles, [undone](const Pile& p) { return p.group == undone; });
    if (piles.empty()) return false;
    TrayView tray;
    tray.current = stack->CurrentTrayColor();
    tray.next = stack->nextTrayColor;
    tray.capacity = stack->StackMaxCount();
    for (const Coin* c : Engine::Live(stack->TargetStack()))
        if (c->Color() != ColorType::Fake) ++tray.matchCount;
    for (const Coin* c : Engine::Live(stack->Stack())) {
        const int index = static_cast<int>(c->Color());
        if (index >= 0 && index < CountedColorCount) ++tray.main[static_cast<size_t>(index)];
    }
    if (options_.useBoosters && PlayBoosters(tray, piles)) return true;
    std::vector<PileOption> options;
    options.reserve(piles.size());
    for (const Pile& p : piles) options.push_back(p.option);
    auto draw = [this] { return NextRandom(); };
    const int choice = strategy_.Choose(tray, options, draw);
    if (choice < 0) return false;
    const Pile& chosen = piles[static_cast<size_t>(choice)];
    Engine::Input::InjectTap(chosen.point);
    lastTapFrame_ = frame_;
    lastTapped_ = chosen.group;
    lastTapScore_ = strategy_.Score(tray, chosen.option);
    matchesAtLastTap_ = current_->matches;
    lastTapUndone_ = false;
    undonePile_ = nullptr;
    idleFrames_ = 0;
    ++current_->taps;
    return true;
}

bool Autoplay::PlayBoosters(const TrayView& tray, const std::vector<Pile>& piles) {
    BoosterController* boosters = BoosterController::Instance();
    if (!boosters || frame_ - lastBoosterFrame_ < BoosterRepeatFrames) return false;
    // A button a player would press: lit, with a number on it or a free use
    // (an add badge opens an offer, which this player does not take).
    auto usable = [boosters](BoosterType type) -> BoosterUI* {
        BoosterUI* ui = boosters->GetBoosterUI(type);
        if (!ui || ui->IsLocked || !ui->Interactable() || ui->IsGreyed() || ui->IsInCooldown()) return nullptr;
        const Engine::UI::Image* add = ui->iconAdd.get();
        if (add && add->gameObject().activeSelf()) return nullptr;
        return ui;
    };
    auto press = [this](BoosterUI* ui, const char* name) {
        if (!TapElement(ui->icon.get())) return false;
        lastBoosterFrame_ = frame_;
        return true;
    };
    std::vector<PileOption> options;
    for (const Pile& p : piles) options.push_back(p.option);
    const int best = strategy_.Rank(tray, options).front();
    const PileOption& bestPile = options[static_cast<size_t>(best)];
    const TrayForecast forecast = AutoplayStrategy::Forecast(tray, bestPile);
    const int freeAfter = tray.capacity - forecast.mainAfter;
    const double bestScore = strategy_.Score(tray, bestPile);

    if ((forecast.loses || freeAfter <= 1) && tray.capacity == StackController::BaseStackMaxCount)
        if (BoosterUI* ui = usable(BoosterType::TempTray)) return press(ui, "TempTray");
    const bool noGoodTap = forecast.loses || (bestScore < NoGoodTapScore && freeAfter <= strategy_.Margin());
    if (!noGoodTap) return false;
    // The last tap put coins in the tray, set nothing off and left no pile
    // that does not lose: take it back and try another.
    if (forecast.loses && !lastTapUndone_ && lastTapped_ && lastTapScore_ < 0 &&
        current_->matches == matchesAtLastTap_)
        if (BoosterUI* ui = usable(BoosterType::Undo)) {
            undonePile_ = lastTapped_;
            lastTapUndone_ = true;
            return press(ui, "Undo");
        }
    if (BoosterUI* ui = usable(BoosterType::Shuffle)) return press(ui, "Shuffle");
    return false;
}

bool Autoplay::HandleLesson() {
    // A booster's unlock popup: its gift is collected once the button works.
    for (BoosterUnlockedPopUpUI* popup : Engine::FindObjectsOfType<BoosterUnlockedPopUpUI>()) {
        Oriel::UI::ButtonEx* collect = popup->buttonCollect.get();
        const Engine::GameObject* body = popup->goPopUp.get();
        if (body && body->activeInHierarchy() && collect && collect->interactable) {
            TapElement(collect);
            return true;
        }
    }
    for (Tutorial* lesson : Engine::FindObjectsOfType<Tutorial>()) {
        // The first-tap lesson is played by taking the one pile it leaves tappable.
        if (!lesson->IsShowing() || dynamic_cast<TutorialGameplay*>(lesson)) continue;
        if (Engine::Component* button = lesson->ButtonToPress()) {
            // Pressed once it can be; the lesson holds the board meanwhile.
            if (auto* b = dynamic_cast<Oriel::UI::ButtonEx*>(button); !b || b->interactable) TapElement(button);
            return true;
        }
        // Until the message is up a tap does nothing: the player is still reading.
        if (!lesson->IsWaitingForTap()) return true;
        Engine::GameObject* panel = lesson->ShownInstruction();
        auto* rect = panel ? panel->GetComponent<Engine::UI::RectTransform>() : nullptr;
        const auto at = rect ? ScreenCentreOf(*rect) : std::nullopt;
        Engine::Input::InjectTap(at.value_or(Engine::Vector2{Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f}));
        lastTapFrame_ = frame_;
        idleFrames_ = 0;
        return true;
    }
    return false;
}

void Autoplay::TapRandomPoint() {
    const double x = Unit(NextRandom()) * Engine::Screen::width();
    const double y = Unit(NextRandom()) * Engine::Screen::height();
    Engine::Input::InjectTap({static_cast<float>(x), static_cast<float>(y)});
    lastTapFrame_ = frame_;
    idleFrames_ = 0;
    ++current_->randomTaps;
}

std::vector<Autoplay::Pile> Autoplay::TappablePiles(GameController& gc) const {
    std::vector<Pile> out;
    Engine::Camera* camera = GameController::GameCamera();
    if (!camera) return out;
    // Fake coins still on the board: a collection within reach knocks one into the tray.
    std::vector<Engine::Vector2> fakes;
    for (FakeCoin* f : Engine::FindObjectsOfType<FakeCoin>()) {
        if (f->HasCollected()) continue;
        const Engine::Vector3 p = f->transform().position();
        fakes.push_back({p.x, p.y});
    }
    for (Group* g : gc.gameObject().GetComponentsInChildren<Group>(false)) {
        if (!g->IsCollectible || g->IsCollectPending()) continue;
        if (const Engine::Rigidbody2D* body = g->Rigidbody.get(); body && body->linearVelocity().Magnitude() > RestingSpeed)
            continue;
        Pile pile;
        pile.group = g;
        bool reachable = false;
        for (Coin* c : g->Coins()) {
            if (!c) continue;
            const Engine::GameObject* grass = c->Grass();
            const int index = static_cast<int>(c->Color());
            if ((grass && grass->activeInHierarchy()) || index < 0 || index >= PlayableColorCount)
                ++pile.option.hidden;
            else
                ++pile.option.coins[static_cast<size_t>(index)];
            if (pile.option.fakes == 0 && !fakes.empty()) {
                // The reach of the collection's damage: the pile's radius around each
                // coin, widened as the collection widens it, plus the fake coin's own size.
                const auto* circle = dynamic_cast<const Engine::CircleCollider2D*>(c->collider.get());
                const float coinRadius = circle ? circle->radius() : 0;
                const float reach = (g->overlapRadius + coinRadius) * 1.1f + coinRadius;
                const Engine::Vector3 at = c->transform().position();
                for (const Engine::Vector2& f : fakes)
                    if ((Engine::Vector2{at.x, at.y} - f).Magnitude() <= reach) pile.option.fakes = 1;
            }
            if (reachable) continue;
            const Engine::Vector3 s = camera->WorldToScreenPoint(c->transform().position());
            const Engine::Vector2 point{s.x, s.y};
            if (!OnScreen(point) || UnderInterface(point)) continue;
            // The first coin a tap there reaches must be this pile's.
            const Coin* picked = gc.PickCoin(point);
            if (picked && picked->GetGroup() == g) {
                pile.point = point;
                reachable = true;
            }
        }
        if (reachable) out.push_back(pile);
    }
    return out;
}

}  // namespace Mintfall
