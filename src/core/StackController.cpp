/*
 * Moves taken coins through two lists: targetStack, the front match tray that collects one colour,
 * and stack, the main tray for the rest. AddCoin only files a coin and flags it; Rearrange starts
 * its flight, and the landing asks for a match check. Update runs CheckMatch once everything is
 * still, and a match starts the CollectMatches task, which removes the coins, swaps the two match
 * trays and refills the new front one from the main tray. Meanwhile IsMatching keeps new coins out
 * of the match tray, and isMatchingHalted can make the collecting task wait.
 */
#include "core/StackController.h"

#include "boosters/MoveRecorderController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Layers.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "engine/WorldRenderer.h"
#include "feedback/SoundController.h"
#include "obstacles/FakeCoin.h"
#include "util/Utils.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

namespace Mintfall {

namespace {

void SetLocalX(Engine::Transform* t, float x) {
    if (!t) return;
    Engine::Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

void Erase(StackController::CoinList& list, const Coin* coin) {
    auto it = std::find(list.begin(), list.end(), coin);
    if (it != list.end()) list.erase(it);
}

bool Holds(const StackController::CoinList& list, const Coin* coin) {
    return std::find(list.begin(), list.end(), coin) != list.end();
}

}  // namespace

void StackController::Awake() { SceneSingleton::Awake(); }

const StackController::TargetX* StackController::FindTargetX(const Coin* coin) const {
    for (const TargetX& t : targetXDict)
        if (t.coin == coin) return &t;
    return nullptr;
}

void StackController::SetTargetX(Coin* coin, float x) {
    for (TargetX& t : targetXDict)
        if (t.coin == coin) {
            t.x = x;
            return;
        }
    targetXDict.push_back({coin, x});
}

void StackController::ForgetTargetX(const Coin* coin) {
    // Dead entries go too, so the list cannot grow with coins destroyed unnoticed.
    std::erase_if(targetXDict, [coin](const TargetX& t) { return !t.coin || t.coin == coin; });
}

void StackController::Start() {
    // The scene authors both match trays; without them matches would be
    // collected with nothing on screen, which must not pass unnoticed.
    assert(matchBaseMesh && matchBaseMeshNext && "the tray has no match trays authored");
    stackMaxCount = BaseStackMaxCount;
    targetStackMaxCount = MatchCount;
    // The resting place is read once here, and HideStack and ShowStack both measure from it, so
    // the tray must stand where it belongs when the scene starts.
    defaultStackPosition = transform().position();
}

float StackController::SlotX(int i) const {
    // Coins beyond the capacity are squeezed in with the rest rather than
    // left floating past the tray's end: the player sees every coin on the
    // tray, and the marks under the last ones say which did not fit.
    const int count = StackCount();
    // Past the capacity the pitch shrinks so that the last coin stands on the last real slot. With
    // a capacity of 7 and 9 coins it is 6/8 of the spacing: coin 8 lies at 8 * 0.75 = 6 spacings,
    // where slot 6 normally is. A capacity of 1 keeps the full pitch, since the formula would give
    // 0 and put every coin on one point.
    float pitch = StackSpacing;
    if (count > stackMaxCount && stackMaxCount > 1)
        pitch = StackSpacing * static_cast<float>(stackMaxCount - 1) / static_cast<float>(count - 1);
    return startX + offsetX + static_cast<float>(i) * pitch;
}

void StackController::UpdateOverflowMarks() {
    const Engine::Vector3 base = stackBase ? stackBase->position() : transform().position();
    // Mark k belongs to the k-th coin past the capacity: 9 coins on 7 slots show marks 0 and 1
    // under places 7 and 8. If there are more such coins than marks, the rest go unmarked.
    const int over = std::max(0, StackCount() - stackMaxCount);
    for (size_t k = 0; k < overflowMarks.size(); ++k) {
        Engine::GameObject* mark = overflowMarks[k].get();
        if (!mark) continue;
        const bool shown = static_cast<int>(k) < over;
        if (shown) mark->transform().SetPosition({SlotX(stackMaxCount + static_cast<int>(k)), base.y, base.z + 0.25f});
        mark->SetActive(shown);
    }
}

bool StackController::GameEnded() const {
    GameController* gc = GameController::Instance();
    return gc && (gc->IsTriggerWin() || gc->IsTriggerLose());
}

// Level start ---------------------------------------------------------------

void StackController::HandleCoinDataIntoArray() {
    // One entry for each full match a colour can make: with a match of 8, a colour of 17 coins is
    // listed twice and the odd coin is ignored. The coin counts must be complete before this runs.
    matchTrayColor.clear();
    for (int c = 0; c < PlayableColorCount; ++c) {
        const int eights = Coin::GetCount(static_cast<ColorType>(c)) / MatchCount;
        for (int i = 0; i < eights; ++i) matchTrayColor.push_back(static_cast<ColorType>(c));
    }
}

void StackController::InitMatchBase() {
    currentMatchTray = matchBaseMesh;
    SetLocalX(matchBaseMesh.get(), TrayFrontX);
    SetLocalX(matchBaseMeshNext.get(), TrayNextStartX);
    SetTrayParticles(true, false);
    SetTrayParticles(false, false);
    // The order matters: each call takes the next colour from the queue, so the front tray gets
    // the first and the waiting one the second. The current and next colours can be copied only
    // after both are painted.
    RandomizeMatchBaseMaterial();
    RandomizeMatchBaseNextMaterial();
    currentTrayColor = trayColorMain;
    nextTrayColor = trayColorNext;
}

void StackController::RandomizeMatchBaseMaterial() { GiveTrayColor(true); }
void StackController::RandomizeMatchBaseNextMaterial() { GiveTrayColor(false); }

ColorType StackController::GetNextMatchBaseColor() {
    GameController* gc = GameController::Instance();
    if (!gc || gc->ColorsReachedEightQueue.empty()) return ColorType::Any;
    ColorType c = gc->ColorsReachedEightQueue.front();
    gc->ColorsReachedEightQueue.erase(gc->ColorsReachedEightQueue.begin());
    return c;
}

void StackController::GiveTrayColor(bool trayA) {
    GameController* gc = GameController::Instance();
    // An empty queue with eights still counted would be a level fault; the
    // tray is hidden then too rather than painted with no colour. The tray
    // hidden is the one that would have been painted: in play that is the
    // one leaving, and at the start of a level with a single eight it is the
    // waiting one, not the front tray that holds the only match.
    if (!gc || matchTrayColor.empty() || gc->ColorsReachedEightQueue.empty()) {
        if (auto* t = (trayA ? matchBaseMesh : matchBaseMeshNext).get()) t->gameObject().SetActive(false);
        return;
    }
    const ColorType c = GetNextMatchBaseColor();
    const auto index = static_cast<size_t>(c);
    (trayA ? trayColorMain : trayColorNext) = c;
    auto* back = (trayA ? matchBaseSpriteRenderer : matchBaseSpriteRendererNext).get();
    auto* front = (trayA ? matchBaseSpriteRendererFront : matchBaseSpriteRendererFrontNext).get();
    if (back && index < traySprite.size()) back->sprite = traySprite[index];
    if (front && index < trayFrontSprite.size()) front->sprite = trayFrontSprite[index];
    // One pending match of this colour now has its tray, so one entry goes, not every entry of the
    // colour. Once the list is empty, the next call hides its tray.
    auto it = std::find(matchTrayColor.begin(), matchTrayColor.end(), c);
    if (it != matchTrayColor.end()) matchTrayColor.erase(it);
    if (auto* effect = (trayA ? particleTrayMain : particleTrayMainNext).get()) {
        auto systems = effect->GetComponentsInChildren<Engine::ParticleSystem>(true);
        for (size_t i = 1; i < systems.size(); ++i)
            if (index < particleColor.size()) systems[i]->startColor = particleColor[index];
    }
}

void StackController::SetTrayParticles(bool trayA, bool on) {
    Engine::GameObject* effect = (trayA ? particleTrayMain : particleTrayMainNext).get();
    if (!effect) return;
    effect->SetActive(on);
    if (on)
        for (auto* ps : effect->GetComponentsInChildren<Engine::ParticleSystem>(true)) ps->Play();
}

// Coins ---------------------------------------------------------------------

void StackController::AddCoin(Coin* coin, bool) {
    if (!coin) return;
    // During a match the front tray is about to leave, so even a coin of its colour goes to the
    // main tray then, as does one that finds the match tray full. Refill fetches it from there
    // when a tray of its colour is in front.
    if (coin->Color() == currentTrayColor && static_cast<int>(targetStack.size()) < targetStackMaxCount && !IsMatching) {
        targetStack.push_back(coin);
        coin->SetIsToBeCollected(true);
        coin->transform().SetParent(currentMatchTray ? currentMatchTray.get() : &transform(), true);
        return;
    }
    // Finds the last coin of the same colour, so that equal colours stay side by side: into A A B
    // another A goes at index 2. Coins already being matched do not count as neighbours.
    int k = -1;
    for (int i = 0; i < StackCount(); ++i) {
        const Coin* other = stack[static_cast<size_t>(i)].get();
        if (other && other->Color() == coin->Color() && !other->IsMatching()) k = i;
    }
    // A colour that is not on the tray yet goes before the fake coins: with A A F F the new coin
    // goes at index 4 - 2 = 2. The subtraction relies on the fakes being the last entries.
    if (k >= 0)
        stack.insert(stack.begin() + k + 1, coin);
    else if (const int fakes = GetFakeCoinsCount(); fakes > 0)
        stack.insert(stack.begin() + (StackCount() - fakes), coin);
    else
        stack.push_back(coin);
    // The flag tells the next Rearrange to launch this coin from the board; nothing moves until
    // that call.
    coin->SetIsToBeCollected(true);
    coin->transform().SetParent(&transform(), true);
}

void StackController::AddFakeCoin(Coin* coin, bool) {
    if (!coin) return;
    // Tested before the coin is added: with a capacity of 7, the seventh coin still fits and the
    // eighth triggers the loss. The coin goes on the tray either way.
    if (StackCount() >= stackMaxCount)
        if (GameController* gc = GameController::Instance()) gc->TriggerLose();
    stack.push_back(coin);
    coin->SetIsToBeCollected(true);
    coin->transform().SetParent(&transform(), true);
}

void StackController::RemoveFakeCoin() {
    for (int i = StackCount() - 1; i >= 0; --i) {
        Coin* coin = stack[static_cast<size_t>(i)].get();
        if (!coin || coin->Color() != ColorType::Fake) continue;
        stack.erase(stack.begin() + i);
        ForgetTargetX(coin);
        if (MoveRecorderController* recorder = MoveRecorderController::Instance())
            recorder->CheckIfShouldRemoveFakeCoinFromRecording(&coin->gameObject());
        if (FakeCoin* fake = coin->GetComponent<FakeCoin>())
            fake->RemoveAnimation();
        else
            coin->RemoveAnimation();
        return;
    }
}

void StackController::RemoveCoin(Coin* coin) {
    if (!coin) return;
    // A coin in neither tray returns before its flag is touched. For the others only the lists and
    // marks are updated here; the remaining coins close the gap at the next Rearrange.
    if (Holds(stack, coin))
        Erase(stack, coin);
    else if (Holds(targetStack, coin))
        Erase(targetStack, coin);
    else
        return;
    ForgetTargetX(coin);
    coin->SetIsToBeCollected(false);
    UpdateOverflowMarks();
}

void StackController::OnCoinDestroyed(Coin* coin) {
    Erase(stack, coin);
    Erase(targetStack, coin);
    ForgetTargetX(coin);
}

void StackController::OnCoinLanded(Coin* coin) {
    checkMatchRequest = true;
    if (SoundController* sound = SoundController::Instance()) sound->PlayCoinTray();
    ForgetTargetX(coin);
}

void StackController::Rearrange() {
    const Engine::Vector3 base = stackBase ? stackBase->position() : transform().position();
    const Engine::Vector3 matchAt = matchBase ? matchBase->position() : transform().position();
    Engine::Ref<StackController> self(this);
    // These stagger the coins. New ones fly for 0.4, 0.5, 0.6 seconds and so on, and land one
    // after another. For shifting coins d grows by 0.45 over the coin count, 0.05 a step for 9
    // coins, so its spread stays below 0.45 however full the tray is.
    float a = 0, d = 0;
    for (int i = 0; i < StackCount(); ++i) {
        Coin* coin = stack[static_cast<size_t>(i)].get();
        if (!coin || coin->IsMatching()) continue;
        const float tx = SlotX(i);
        const TargetX* known = FindTargetX(coin);
        const float current = known ? known->x : coin->transform().position().x;
        // Compares with the x the coin is heading for, if one is recorded, so a coin in mid-flight
        // to the right slot is not sent again. New coins go in any case, even if they happen to be
        // at that x.
        if (std::fabs(tx - current) <= 0.005f && !coin->IsToBeCollected()) continue;
        Engine::Ref<Coin> ref(coin);
        auto landed = [self, ref] {
            if (self && ref) self->OnCoinLanded(ref.get());
        };
        if (coin->IsToBeCollected()) {
            // Cleared at launch, so another Rearrange during the flight treats the coin as one
            // already on the tray.
            coin->SetIsToBeCollected(false);
            Engine::Tweens::Rotate(coin->transform(), Engine::Vector3{0, 90, 0}, a + 0.4f);
            Engine::Tweens::BlendableLocalMoveBy(coin->transform(), {0, 0, 2}, 0.25f);
            coin->Jump(0, {tx, base.y, base.z}, 5, a + 0.4f, landed);
            a += 0.1f;
        } else {
            coin->Jump(d, {tx, base.y, base.z}, 0.75f, 0.4f, landed);
            d += 0.45f / static_cast<float>(StackCount());
        }
        SetTargetX(coin, tx);
    }
    UpdateOverflowMarks();
    float b = 0;
    for (int i = 0; i < static_cast<int>(targetStack.size()); ++i) {
        Coin* coin = targetStack[static_cast<size_t>(i)].get();
        // AddCoin puts new coins at the end of the match tray, so those already sent keep their
        // slots and need no second flight.
        if (!coin || !coin->IsToBeCollected()) continue;
        coin->SetIsToBeCollected(false);
        Engine::Ref<Coin> ref(coin);
        Engine::Tweens::Rotate(coin->transform(), Engine::Vector3{0, 90, 0}, b + 0.4f);
        Engine::Tweens::BlendableLocalMoveBy(coin->transform(), {0, 0, 2}, 0.25f);
        coin->Jump(0, {TargetSlotX(i), matchAt.y, matchAt.z}, 5, b + 0.4f, [self, ref] {
            if (self && ref) self->OnCoinLanded(ref.get());
        });
        b += 0.1f;
    }
}

void StackController::TriggerLoseCondition() {
    // A full main tray is not yet a loss while a match is being collected or a complete one waits
    // in the match tray, since the refill after it may draw coins out of the main tray.
    if (StackCount() >= stackMaxCount && !IsMatching && !HasPossibleMatches())
        if (GameController* gc = GameController::Instance()) gc->TriggerLose();
}

// Queries -------------------------------------------------------------------

bool StackController::HasMoveInProgress() const {
    for (const Coin* c : Engine::Live(stack))
        if (c->IsAnimating()) return true;
    return HasMoveInProgressTargetStack();
}

bool StackController::HasMoveInProgressTargetStack() const {
    for (const Coin* c : Engine::Live(targetStack))
        if (c->IsAnimating()) return true;
    return false;
}

bool StackController::HasPossibleMatches() const {
    // Counts neighbouring coins of the current tray colour. Another colour resets the count, while
    // dead entries and fake coins are passed over without breaking the run.
    int count = 0;
    for (auto it = targetStack.rbegin(); it != targetStack.rend(); ++it) {
        const Coin* c = it->get();
        if (!c || c->Color() == ColorType::Fake) continue;
        count = c->Color() == currentTrayColor ? count + 1 : 0;
        if (count >= MatchCount) return true;
    }
    return false;
}

bool StackController::hasPossibleSameColorAfterMatch() const {
    return std::any_of(stack.begin(), stack.end(), [this](const Engine::Ref<Coin>& c) {
        return c && c->Color() != ColorType::Fake && c->Color() == nextTrayColor;
    });
}

int StackController::GetFakeCoinsCount() const {
    return static_cast<int>(
        std::count_if(stack.begin(), stack.end(), [](const Engine::Ref<Coin>& c) { return c && c->Color() == ColorType::Fake; }));
}

int StackController::GetMatchedCoinsCount() const {
    int sum = 0;
    for (int n : matchedColors) sum += n;
    return sum;
}

// Matching ------------------------------------------------------------------

void StackController::Update() {
    const bool ended = GameEnded();
    // The delay restarts on every frame that gives a reason to wait, so the check needs 0.05
    // seconds of unbroken rest. With frames of 0.02 seconds it falls to 0.03, 0.01 and -0.01, and
    // the third still frame runs it.
    if (!checkMatchRequest || HasMoveInProgress() || IsMatching || ended) {
        checkMatchRequestDelay = 0.05f;
    } else {
        checkMatchRequestDelay -= Engine::Time::deltaTime();
        if (checkMatchRequestDelay <= 0) {
            checkMatchRequest = false;
            CheckMatch();
        }
    }
    if (ended) {
        // This can stop a collection halfway, so IsMatching is reset here: the task that would
        // have done it no longer runs. A loss triggered by CheckMatch above is noticed on the next
        // frame, because the state was read before it.
        StopAllTasks();
        IsMatching = false;
    }
}

void StackController::CheckMatch() {
    // Raised before the scan and left up when a collection starts. Refill lowers it when play goes
    // on, Update when the game has ended.
    IsMatching = true;
    std::vector<std::vector<Coin*>> saved;
    std::vector<Coin*> run;
    ColorType previous = ColorType::Any;
    for (auto it = targetStack.rbegin(); it != targetStack.rend(); ++it) {
        Coin* coin = it->get();
        if (!coin || coin->Color() == ColorType::Fake) continue;
        if (coin->Color() != previous && previous != ColorType::Any) {
            if (static_cast<int>(run.size()) >= MatchCount) saved.push_back(run);
            run.clear();
        }
        run.push_back(coin);
        // A run is cut as soon as it makes a full match: with a match of 8, 17 equal coins give
        // two matches and leave one coin over.
        if (static_cast<int>(run.size()) >= MatchCount) {
            saved.push_back(run);
            run.clear();
        }
        previous = coin->Color();
    }
    if (static_cast<int>(run.size()) >= MatchCount) saved.push_back(run);

    bool currentMatch = false;
    for (auto& m : saved) {
        const bool all = std::all_of(m.begin(), m.end(), [this](Coin* c) { return c->Color() == currentTrayColor; });
        if (!all) continue;
        for (Coin* c : m) c->SetIsMatching(true);
        if (static_cast<int>(m.size()) >= MatchCount) currentMatch = true;
    }

    // With a capacity of 7, a match is collected while the main tray holds up to 7 coins; with 8
    // it comes too late and the level is lost. Without a match, 6 coins let play go on and 7 lose.
    if (currentMatch && StackCount() <= stackMaxCount) {
        std::vector<Match> matches;
        // The raw pointers become handles here, because the task runs over many frames and a coin
        // can be destroyed while it waits.
        for (auto& m : saved) matches.push_back({{m.begin(), m.end()}});
        StartTask(CollectMatches(std::move(matches)));
    } else if (StackCount() < stackMaxCount) {
        IsMatching = false;
    } else if (GameController* gc = GameController::Instance()) {
        gc->TriggerLose();
    }
}

// A match is collected in three steps: its coins are gathered and counted,
// the match tray carries them off while the other tray slides in with the
// next colour, and once every match of this check is gone the new tray is
// refilled from the main tray (which may make the next match).
Engine::Task StackController::CollectMatches(std::vector<Match> matches) {
    std::vector<Engine::Ref<Engine::GameObject>> holders;
    for (Match& match : matches) {
        co_await Engine::While([this] { return isMatchingHalted; });
        Coin* first = match.coins.empty() ? nullptr : match.coins.front().get();
        // Each swap changes the current colour, so a later match is tested again against the tray
        // now in front.
        if (!first || first->Color() != currentTrayColor) continue;
        Engine::GameObject& holder = GatherMatch(match);
        holders.emplace_back(&holder);
        co_await Engine::While([this] { return isMatchingHalted; });
        co_await SendAwayAndSwapTrays(match, holder);
    }
    for (auto& h : holders)
        if (h) Engine::Destroy(h.get());
    co_await Engine::NextFrame();
    std::vector<Engine::Ref<Coin>> collected;
    if (!matches.empty()) collected = matches.front().coins;
    co_await Refill(std::move(collected));
}

Engine::GameObject& StackController::GatherMatch(const Match& match) {
    IsCollectionDisabled = true;
    SetTrayParticles(true, true);
    SetTrayParticles(false, true);

    // The coins leave together: one holder at their centre carries them.
    Engine::Vector3 sum{};
    int alive = 0;
    for (auto& c : match.coins)
        if (c) {
            sum = sum + c->transform().position();
            ++alive;
        }
    Engine::GameObject* holder = Engine::GameObject::Create("StackDummy", &transform());
    if (alive > 0) holder->transform().SetPosition(sum / static_cast<float>(alive));
    for (auto& c : match.coins)
        if (c) c->transform().SetParent(&holder->transform(), true);

    MoveRecorderController* recorder = MoveRecorderController::Instance();
    for (auto& c : match.coins) {
        if (!c) continue;
        const auto index = static_cast<size_t>(c->Color());
        if (index < matchedColors.size()) ++matchedColors[index];
        // A matched coin cannot be undone back onto the board.
        if (recorder) recorder->CheckIfShouldRemoveRecording(c.get());
    }
    // Each collected match also clears one fake coin from the main tray, if there is one.
    if (GetFakeCoinsCount() > 0) RemoveFakeCoin();
    IsCollectionDisabled = false;
    if (SoundController* sound = SoundController::Instance()) sound->PlayCoinMatchTwo();
    return *holder;
}

// The two trays take turns: one leaves with the coins while the other comes in, and the one that
// left is repainted and waits as the next. The match belongs to CollectMatches, which awaits this
// task and so keeps it alive through the slide.
Engine::Task StackController::SendAwayAndSwapTrays(const Match& match, Engine::GameObject& holder) {
    const bool aInFront = currentMatchTray == matchBaseMesh;
    const Engine::Ref<Engine::Transform> leaving = aInFront ? matchBaseMesh : matchBaseMeshNext;
    const Engine::Ref<Engine::Transform> arriving = aInFront ? matchBaseMeshNext : matchBaseMesh;
    Engine::Ref<StackController> self(this);
    auto destroyCoins = [coins = match.coins] {
        for (auto& c : coins)
            if (c) Engine::Destroy(&c->gameObject());
    };
    if (leaving) holder.transform().SetParent(leaving.get(), true);

    // The colour and the front tray change the moment the slide ends, not when
    // this task next runs: a tap in between already meets the new tray.
    Engine::Tween arrive, leave;
    if (arriving) {
        arrive = Engine::Tweens::LocalMoveX(*arriving, TrayFrontX, TraySlideSeconds)
                     .SetEase(Engine::Ease::InBack)
                     .OnComplete([self, aInFront, arriving, destroyCoins] {
                         if (!self) return;
                         self->SetTrayParticles(!aInFront, false);
                         // The leaving tray gets a new colour from the queue, while the arriving
                         // tray's own colour becomes the current one. Each branch repaints just
                         // the leaving tray, so the arriving colour is still intact when it is
                         // read.
                         if (aInFront) {
                             self->RandomizeMatchBaseMaterial();
                             self->currentTrayColor = self->trayColorNext;
                             self->currentMatchTray = arriving;
                         } else {
                             self->RandomizeMatchBaseNextMaterial();
                             self->currentTrayColor = self->trayColorMain;
                             self->currentMatchTray = arriving;
                             // The coins are destroyed once in either direction: here when the
                             // second tray leaves, and in the leaving slide's callback when the
                             // first one does.
                             destroyCoins();
                         }
                     });
    }
    if (leaving) {
        leave = Engine::Tweens::LocalMoveX(*leaving, TrayGoneX, TraySlideSeconds)
                    .SetEase(Engine::Ease::InBack)
                    .OnComplete([self, aInFront, leaving, destroyCoins] {
                        if (!self) return;
                        self->SetTrayParticles(aInFront, false);
                        // Back behind the front tray, ready to come in next.
                        SetLocalX(leaving.get(), TrayWaitingX);
                        if (aInFront) destroyCoins();
                    });
    }
    // Without both trays there is nothing to slide; the match still goes.
    if (!leaving || !arriving) destroyCoins();
    TryDisableAdditionalTray({});
    if (!leaving || !arriving) co_return;
    co_await Engine::Completion(arrive);
    co_await Engine::Completion(leave);
}

Engine::Task StackController::Refill(std::vector<Engine::Ref<Coin>> collected) {
    CoinList refilled;
    CoinList moving;
    // The end check comes first: a level that is over gets no refill, and IsMatching stays up
    // until Update sees the end.
    if (!EndAfterMatch()) {
        // Takes at most one match's worth of coins from the main tray, first to last. They are
        // gathered in a list of their own, because erasing them from stack inside this loop would
        // disturb the walk over it.
        for (Coin* c : Engine::Live(stack)) {
            if (static_cast<int>(refilled.size()) >= MatchCount) break;
            if (c->Color() == currentTrayColor) refilled.emplace_back(c);
        }
        // Spent handles of collected coins go too, whatever became of the coins.
        std::erase_if(targetStack, [&collected](const Engine::Ref<Coin>& c) {
            return !c || std::find(collected.begin(), collected.end(), c) != collected.end();
        });
        for (Coin* c : Engine::Live(refilled)) {
            Erase(stack, c);
            ForgetTargetX(c);
            targetStack.emplace_back(c);
            c->SetIsToBeCollected(false);
            c->transform().SetParent(currentMatchTray ? currentMatchTray.get() : &transform(), true);
        }
        const Engine::Vector3 matchAt = matchBase ? matchBase->position() : transform().position();
        Engine::Ref<StackController> self(this);
        // Coins that were already in the match tray jump as well, since removing the collected
        // ones may have changed their index and so their slot.
        for (int i = 0; i < static_cast<int>(targetStack.size()); ++i) {
            Coin* coin = targetStack[static_cast<size_t>(i)].get();
            if (!coin) continue;
            moving.emplace_back(coin);
            coin->Jump(0, {TargetSlotX(i), matchAt.y, matchAt.z}, 2, 0.3f, [self] {
                if (!self) return;
                if (SoundController* sound = SoundController::Instance()) sound->PlayCoinMatchOne();
                self->checkMatchRequest = true;
            });
        }
        // Lowered while the coins still fly: Update waits for the flights anyway, and the requests
        // made at their landing can then lead to the next match.
        IsMatching = false;
    }
    // Changed only after the end check, which needs the old value: after a swap it still names the
    // colour of the tray that has just slid in. From here it names the tray now waiting.
    nextTrayColor = currentMatchTray == matchBaseMesh ? trayColorNext : trayColorMain;
    // By reference: g++ 12 destroys a lambda's copied captures in a co_await twice.
    co_await Engine::While([&moving] {
        return std::any_of(moving.begin(), moving.end(), [](const Engine::Ref<Coin>& c) { return c && c->IsAnimating(); });
    });
    // Closing the extra tray rearranges the coins in its own task, so it is done here only when
    // the tray stays as it is.
    if (!TryDisableAdditionalTray(refilled)) Rearrange();
}

bool StackController::EndAfterMatch() {
    GameController* gc = GameController::Instance();
    // Fake coins count too: eight of them left standing are not a won level.
    bool anyEight = false;
    // Walks the enumeration by number, which needs the colours to run without gaps from 0 to Fake.
    for (int c = 0; c <= static_cast<int>(ColorType::Fake); ++c)
        if (Coin::GetCount(static_cast<ColorType>(c)) >= MatchCount) anyEight = true;
    if (!anyEight) {
        if (gc) gc->TriggerWin();
        return true;
    }
    // A full main tray survives only if it holds a coin for the tray that has just arrived: with 7
    // of 7 coins, one of that colour moves over and frees a slot.
    if (StackCount() >= stackMaxCount && !hasPossibleSameColorAfterMatch()) {
        if (gc) gc->TriggerLose();
        return true;
    }
    return false;
}

// Extra tray ----------------------------------------------------------------

void StackController::UpdateMaxStackCount(bool isAdditionalActive) {
    stackMaxCount = isAdditionalActive ? BaseStackMaxCount + AdditionalStackMaxCount : BaseStackMaxCount;
}

void StackController::EnableAdditionalTray(std::function<void()> onAdditionalStackDisabled) {
    if (IsAdditionalStackEnabled) return;
    OnAdditionalStackDisabled = std::move(onAdditionalStackDisabled);
    IsCollectionDisabled = true;
    IsAdditionalStackEnabled = true;
    // The handle lets a closing request wait for this task. The enabled flag is already up at this
    // point, but the capacity grows only once the task is past its first wait.
    enableAdditionalTrayTask_ = StartTask(EnableAdditionalTrayTask());
}

Engine::Task StackController::EnableAdditionalTrayTask() {
    // The coins are shifted from where they stand when the sequence is built, so none may still be
    // flying then.
    co_await Engine::While([this] { return HasMoveInProgress(); });
    if (SoundController* sound = SoundController::Instance()) sound->PlayBoosterAddTray();
    stackMaxCount = BaseStackMaxCount + AdditionalStackMaxCount;
    // Set again because a match gathered during the wait turns collection back on.
    IsCollectionDisabled = true;
    if (auto* o = additionalTrayObject.get()) o->SetActive(true);
    if (auto* o = mainTrayObject.get()) o->SetActive(false);
    Engine::SpriteRenderer* mini = additionalMiniRenderer.get();
    const float localWidth = mini ? mini->size().x : 0;
    const float worldWidth = mini ? localWidth * std::fabs(mini->transform().lossyScale().x) : 0;
    // The tray shifts left by half the extra section's width: a width of 2 gives -1. SlotX adds
    // the same offset, which keeps later layouts in line with the shifted coins.
    offsetX = -0.5f * worldWidth;

    Engine::Sequence seq = Engine::Tweens::NewSequence();
    if (auto* o = additionalTrayObject.get())
        seq.Insert(0, Engine::Tweens::MoveX(o->transform(), o->transform().position().x + offsetX, 0.2f)
                          .SetEase(Engine::Ease::OutCubic));
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Coin* c = it->get())
            seq.Insert(0, Engine::Tweens::MoveX(c->transform(), c->transform().position().x + offsetX, 0.2f)
                              .SetEase(Engine::Ease::OutCubic));
    if (mini) {
        SetLocalX(&mini->transform(), -localWidth);
        seq.Insert(0.2f, Engine::Tweens::LocalMoveX(mini->transform(), 0, 0.2f));
    } else {
        seq.AppendInterval(0.2f);
    }
    co_await Engine::Completion(seq);
    StartTask(InputResetTask());
}

Engine::Task StackController::InputResetTask() {
    co_await Engine::While([this] { return IsMatching; });
    IsCollectionDisabled = false;
}

void StackController::DisableAdditionalTray() {
    if (!IsAdditionalStackEnabled || IsAnimatingDisableAdditionalTray) return;
    IsCollectionDisabled = true;
    IsAnimatingDisableAdditionalTray = true;
    StartTask(DisableAdditionalTrayTask());
}

Engine::Task StackController::DisableAdditionalTrayTask() {
    // A cancel can come while the extra section is still sliding in; sliding
    // it out at the same time would leave the tray and its coins offset.
    co_await Engine::While([this] { return enableAdditionalTrayTask_.IsRunning(); });
    Rearrange();
    co_await Engine::While([this] { return HasMoveInProgress(); });
    if (OnAdditionalStackAboutToBeDisabled) {
        std::function<bool()> hook = std::move(OnAdditionalStackAboutToBeDisabled);
        OnAdditionalStackAboutToBeDisabled = nullptr;
        // Only a hook that took the tray over will let the match go again;
        // halting for one that did nothing would freeze the tray for good.
        if (hook()) isMatchingHalted = true;
    }
    co_await Engine::While([this] { return isMatchingHalted; });
    stackMaxCount = BaseStackMaxCount;

    Engine::SpriteRenderer* mini = additionalMiniRenderer.get();
    // The opening in reverse: the extra section slides away for 0.2 seconds, then the tray and its
    // coins move back by the same offset, so that -1 becomes a step of +1.
    Engine::Sequence seq = Engine::Tweens::NewSequence();
    if (mini)
        seq.Insert(0, Engine::Tweens::LocalMoveX(mini->transform(), -mini->size().x, 0.2f));
    else
        seq.AppendInterval(0.2f);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Coin* c = it->get())
            seq.Insert(0.2f, Engine::Tweens::MoveX(c->transform(), c->transform().position().x - offsetX, 0.2f)
                                 .SetEase(Engine::Ease::OutCubic));
    if (auto* o = additionalTrayObject.get())
        seq.Insert(0.2f, Engine::Tweens::MoveX(o->transform(), o->transform().position().x - offsetX, 0.2f)
                             .SetEase(Engine::Ease::OutCubic));
    else
        seq.AppendInterval(0.2f);
    co_await Engine::Completion(seq);

    offsetX = 0;
    if (auto* o = additionalTrayObject.get()) o->SetActive(false);
    if (auto* o = mainTrayObject.get()) o->SetActive(true);
    IsAdditionalStackEnabled = false;
    StartTask(InputResetTask());
    if (OnAdditionalStackDisabled) {
        // The extra tray already counts as off here, so the callback may enable it again. The
        // closing flag is still up, so a closing request made inside the callback is dropped.
        std::function<void()> done = std::move(OnAdditionalStackDisabled);
        OnAdditionalStackDisabled = nullptr;
        done();
    }
    IsAnimatingDisableAdditionalTray = false;
}

bool StackController::TryDisableAdditionalTray(const CoinList& removedCoins) {
    if (!IsAdditionalStackEnabled) return false;
    // Only a refill that took the tray from beyond the base tray back into it
    // with a slot to spare: the extra section is not pulled from under a full tray.
    const int before = StackCount() + static_cast<int>(removedCoins.size());
    // With a base of 7, having 6 coins left after 3 were taken means 9 before, and the extra tray
    // closes. With 7 left, or only 7 before, it stays.
    if (StackCount() < BaseStackMaxCount && before > BaseStackMaxCount) {
        DisableAdditionalTray();
        return true;
    }
    return false;
}

// Hiding and layers ---------------------------------------------------------

void StackController::HideStack(float duration) {
    IsCollectionDisabled = true;
    if (GameController* gc = GameController::Instance()) gc->SetTouchGameplayEnabled(false);
    Engine::Ref<StackController> self(this);
    // Measured from the resting place and not from the current one, so hiding twice sinks the tray
    // no deeper.
    Engine::Tweens::Move(transform(), defaultStackPosition - Engine::Vector3{0, 10, 0}, duration)
        .SetEase(Engine::Ease::InBack)
        .OnStart([self] {
            // Repeated when the slide starts, in case a running task has opened collection in
            // between.
            if (self) self->IsCollectionDisabled = true;
        });
}

void StackController::ShowStack() {
    Engine::Ref<StackController> self(this);
    Engine::Tweens::Move(transform(), defaultStackPosition, 0.25f).SetEase(Engine::Ease::OutBack).OnComplete([self] {
        if (!self) return;
        self->IsCollectionDisabled = false;
        if (GameController* gc = GameController::Instance()) gc->SetTouchGameplayEnabled(true);
    });
}

void StackController::SetStackToTargetLayer(int layer, bool ignoreEmptyStack) {
    // An empty tray keeps its layer unless ignoreEmptyStack is set, which lifts this test.
    if (stack.empty() && !ignoreEmptyStack) return;
    for (auto* r : {additionalMainRenderer.get(), static_cast<Engine::WorldRenderer*>(additionalMiniRenderer.get()),
                    mainRenderer.get()})
        if (r) r->gameObject().SetLayer(layer);
    for (Coin* c : Engine::Live(stack)) Utils::SetLayerRecursively(c->gameObject(), layer);
}

void StackController::SetMatchStackToTargetLayer(int layer, bool force) {
    if (targetStack.empty() && !force) return;
    // Going back to the default layer covers both trays, because the front one may have changed
    // since it was put on another layer. Any other layer takes the front tray alone.
    if (layer == Layers::Default) {
        for (auto* t : {matchBaseMesh.get(), matchBaseMeshNext.get()})
            if (t) Utils::SetLayerRecursively(t->gameObject(), layer);
    } else if (auto* t = currentMatchTray.get()) {
        Utils::SetLayerRecursively(t->gameObject(), layer);
    }
    for (Coin* c : Engine::Live(targetStack)) Utils::SetLayerRecursively(c->gameObject(), layer);
}

}  // namespace Mintfall
