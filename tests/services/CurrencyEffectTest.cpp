/*
 * Runs currency effects frame by frame, in which icons burst from a point and fly to a counter,
 * and checks what the counter shows on the way. Reward raises the balance and then asks the
 * manager for an effect; the amount still in flight is held back through ValueToBeAdded, so Shown
 * climbs from the old balance to the new one as icons land. A finished effect leaves the manager's
 * `effect()` list, which is how the tests know when to stop stepping. Spawn and arrive
 * notifications are counted over a whole test.
 */
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiScene.h"
#include "services/CurrencyEffectManager.h"
#include "services/Extensions.h"
#include "services/ui/PanelCurrency.h"

#include <gmock/gmock.h>

using namespace Engine;
using Oriel::CurrencyEffect;
using Oriel::CurrencyEffectOverlay;
using Oriel::CurrencySpawnOptions;
using testing::ElementsAreArray;

namespace {

// A counter whose balance the tests set directly. Its Id has to equal the name of the currency
// entry registered in SetUp, or the manager starts nothing for it.
class CoinCounter : public Oriel::UI::PanelCurrency {
public:
    std::string Id() const override { return "coin"; }
    int64_t GetCurrentValue() const override { return balance; }
    int64_t balance = 0;
    /// What the counter shows once it has updated.
    int64_t Shown() const { return GetCurrentValue() - ValueToBeAdded(); }
};

Prefab IconTemplate() {
    // Tests find the icons among the manager's children by this object name.
    return {"coin icon", [](Transform* parent) {
                auto* go = GameObject::Create("coin icon", parent);
                go->AddComponent<UI::RectTransform>()->SetSizeDelta({60, 60});
                go->AddComponent<UI::Image>();
                return go;
            }};
}

Prefab WithText(const char* name, bool group) {
    // The lambda keeps the bare `name` pointer, so callers must pass a string that outlives the
    // prefab, such as a literal. The text sits on a child object, which is why tests look it up
    // with GetComponentInChildren.
    return {name, [name, group](Transform* parent) {
                auto* go = GameObject::Create(name, parent);
                go->AddComponent<UI::RectTransform>();
                if (group) go->AddComponent<UI::CanvasGroup>();
                auto* label = GameObject::Create("label", &go->transform());
                label->AddComponent<UI::Text>();
                return go;
            }};
}

class CurrencyEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.AddSystem<TweenSystem>();
        auto* canvas = UiScene::MakeCanvas("effects", 10);
        manager = canvas->gameObject().AddComponent<CurrencyEffectOverlay>();
        // The information prefab comes before the badge prefab in this entry.
        manager->currencies().push_back({"coin", IconTemplate(), WithText("info", false), WithText("badge", true), {}, {}});
        auto* hud = UiScene::MakeCanvas("hud");
        counter = UiScene::MakeRect(hud->transform(), "coins", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, -60}, {200, 80})
                      ->gameObject()
                      .AddComponent<CoinCounter>();
        watch.push_back(Subscribe(CurrencyEffectOverlay::OnSpawn(), [this] { ++spawns; }));
        watch.push_back(Subscribe(CurrencyEffectOverlay::OnArrive(), [this] { ++arrivals; }));
        rt.RunFrames(1);
    }
    void TearDown() override { Screen::Reset(); }
    /// Adds to the balance and flies the amount in from below the middle, as a reward would.
    void Reward(int32_t amount, CurrencySpawnOptions options = {}, bool showText = false) {
        // The balance goes up first, then the effect holds the same amount back. From 100, a
        // reward of 37 makes the balance 137 with 37 pending, so Shown stays at 100 until an icon
        // lands.
        counter->balance += amount;
        manager->SpawnCurrency(amount, {0, -400}, counter, showText, options);
    }
    // Returns at once when nothing is running, and false when the frames run out. The check comes
    // before each frame, so an effect that ends in the very last one still counts as a timeout.
    bool RunUntilIdle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (manager->effect().empty()) return true;
            rt.RunFrames(1);
        }
        return false;
    }
    int Children(const char* name) const {
        int n = 0;
        for (Transform* c : manager->transform().children()) n += c->gameObject().name == name;
        return n;
    }

    // Declared first and so destroyed last, after the subscriptions below.
    Runtime rt;
    CurrencyEffectOverlay* manager = nullptr;
    CoinCounter* counter = nullptr;
    std::vector<Subscription> watch;
    int spawns = 0, arrivals = 0;
};

TEST_F(CurrencyEffectTest, TheCounterRisesStepByStepToExactlyTheAmountWhateverTheNumberOfIcons) {
    // Each row is amount, icons, step, and the rows sit at the edges of the bands: up to 10 one
    // icon per coin, then 5 up to 50, 9 up to 90, 15 up to 150, 20 up to 200 and 25 above. The
    // step is the amount divided by the icons, rounded down: 37 / 5 = 7.
    const struct {
        int32_t count, icons, step;
    } cases[] = {{1, 1, 1},    {2, 2, 1},     {10, 10, 1},   {11, 5, 2},    {37, 5, 7},
                 {50, 5, 10},  {51, 9, 5},    {90, 9, 10},   {91, 15, 6},   {150, 15, 10},
                 {151, 20, 7}, {200, 20, 10}, {201, 25, 8},  {100000, 25, 4000}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The cases share one counter and one manager, so values are compared with what stood
        // before the case.
        const int64_t before = counter->balance;
        const int launched = manager->AnimatedObjects();
        std::vector<int64_t> atArrivals, expected;
        CurrencySpawnOptions o;
        // Called once per icon, whereas onComplete is called once per effect.
        o.onSequenceComplete = [&] { atArrivals.push_back(counter->Shown()); };
        int completed = 0;
        o.onComplete = [&] { ++completed; };
        Reward(c.count, o);
        ASSERT_EQ(manager->effect().size(), 1u);
        EXPECT_EQ(manager->effect()[0]->Step(), c.step);
        EXPECT_EQ(manager->AnimatedObjects() - launched, c.icons);
        EXPECT_EQ(counter->Shown(), before) << "nothing shows before the first icon lands";
        ASSERT_TRUE(RunUntilIdle());
        // Each landing adds a step; the last one brings the remainder too.
        for (int i = 1; i <= c.icons; ++i) expected.push_back(before + int64_t{i} * c.step);
        // For 37 the callbacks see 7, 14, 21, 28 and 35 above the start. The remaining 2 are added
        // after the last callback, so the full total is checked separately below.
        EXPECT_THAT(atArrivals, ElementsAreArray(expected));
        EXPECT_EQ(counter->Shown(), counter->balance);
        EXPECT_EQ(counter->ValueToBeAdded(), 0);
        EXPECT_EQ(completed, 1);
        // LastValue catches up when the counter next updates, so it needs one more frame.
        rt.RunFrames(1);
        EXPECT_EQ(counter->LastValue(), counter->balance);
        EXPECT_EQ(counter->valueText ? counter->valueText->text : "", "");
    }
    // One notification per row of the table; this number changes with the table.
    EXPECT_EQ(spawns, 14);
    EXPECT_EQ(arrivals, 14);
    // 25 is the largest number of icons a single case uses.
    EXPECT_GE(manager->PooledIcons(), 25u) << "icons go back to the pool, not away";
}

TEST_F(CurrencyEffectTest, ASecondEffectDuringTheFirstKeepsBothTotalsRight) {
    counter->balance = 1000;
    rt.RunFrames(1);
    Reward(37);
    rt.RunFrames(15);
    Reward(120);
    // Sampled after the second reward, which raises the balance and the pending amount together,
    // so the number must not drop from here on. The end value is 1000 + 37 + 120 = 1157.
    int64_t last = counter->Shown();
    EXPECT_EQ(manager->effect().size(), 2u);
    for (int i = 0; i < 300 && !manager->effect().empty(); ++i) {
        rt.RunFrames(1);
        EXPECT_GE(counter->Shown(), last) << "the counter only ever rises";
        EXPECT_LE(counter->Shown(), counter->balance);
        last = counter->Shown();
    }
    EXPECT_TRUE(manager->effect().empty());
    EXPECT_EQ(counter->Shown(), 1157);
    EXPECT_EQ(arrivals, 2);
}

TEST_F(CurrencyEffectTest, NoAmountANegativeOneOrAnUnknownCurrencyStartsNothing) {
    // No entry is registered under "gem", so the manager cannot match this counter.
    class GemCounter : public Oriel::UI::PanelCurrency {
        std::string Id() const override { return "gem"; }
    };
    auto* gems = GameObject::Create("gems")->AddComponent<GemCounter>();
    LogCapture log;
    manager->SpawnCurrency(0, {}, counter, true);
    manager->SpawnCurrency(-5, {}, counter, true);
    manager->SpawnCurrency(10, {}, gems, true);
    manager->SpawnCurrency(10, {}, nullptr, true);
    // Two frames give anything that was started after all the time to show up.
    rt.RunFrames(2);
    EXPECT_TRUE(manager->effect().empty());
    EXPECT_EQ(spawns, 0);
    EXPECT_EQ(manager->AnimatedObjects(), 0);
    EXPECT_EQ(counter->ValueToBeAdded(), 0);
    EXPECT_EQ(manager->transform().children().size(), 0u);
    // Only the negative amount is reported; zero, the unknown currency and the null counter are
    // passed over silently.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAreArray({"CurrencyEffect: an amount of -5 cannot fly to the coin counter; nothing is spawned"}));
}

TEST_F(CurrencyEffectTest, TheBadgeAndTheInformationTextPopUpAtTheBurstAndFadeAway) {
    CurrencySpawnOptions o;
    o.information = "Daily gift";
    o.color = Color::Hex(0xffd75e);
    o.positionModifier = Vector2{0, 120};
    Reward(37, o, true);
    rt.RunFrames(10);
    // The icons burst out around the given point before they fly.
    for (Transform* c : manager->transform().children()) {
        // The badge and the information text can be children of the manager too and do not belong
        // in this distance check.
        if (c->gameObject().name != "coin icon") continue;
        EXPECT_LE(Vector2::Distance({c->localPosition().x, c->localPosition().y}, {0, -400}),
                  36 * manager->scaleFactor() + 0.5f);
    }
    rt.RunFrames(10);
    // Fatal on failure, since the pointers found below are dereferenced without a check.
    ASSERT_EQ(Children("badge"), 1);
    ASSERT_EQ(Children("info"), 1);
    GameObject* badge = nullptr;
    GameObject* info = nullptr;
    for (Transform* c : manager->transform().children()) {
        if (c->gameObject().name == "badge") badge = &c->gameObject();
        if (c->gameObject().name == "info") info = &c->gameObject();
    }
    auto* badgeText = badge->GetComponentInChildren<UI::Text>();
    EXPECT_EQ(badgeText->text, "+37");
    EXPECT_EQ(badgeText->color, Color::Hex(0xffd75e));
    EXPECT_EQ(info->GetComponentInChildren<UI::Text>()->text, "Daily gift");
    EXPECT_NEAR(badge->transform().localScale().x, 1, 0.15f) << "popped up";
    // This makes 60 frames since the reward, and the badge has moved from y = -400 by the
    // modifier's 120 to -280.
    rt.RunFrames(40);
    EXPECT_NEAR(badge->transform().localPosition().y, -400 + 120, 1) << "drifted by the offset";
    rt.RunFrames(60);
    EXPECT_EQ(Children("badge"), 0);
    EXPECT_EQ(Children("info"), 0);

    // Without text asked for, or with no information, those parts stay away.
    Reward(5, {}, false);
    // Text is asked for but no information is given, so this reward brings a badge only. The one
    // before asked for no text and adds nothing to the counts.
    Reward(5, {}, true);
    rt.RunFrames(2);
    EXPECT_EQ(Children("badge"), 1);
    EXPECT_EQ(Children("info"), 0);
}

TEST_F(CurrencyEffectTest, CallingEffectsOffCompletesThemAndLeavesTheCounterRight) {
    counter->balance = 50;
    int completed = 0;
    CurrencySpawnOptions o;
    o.onComplete = [&] { ++completed; };
    Reward(90, o);
    rt.RunFrames(3);  // still spreading
    // Calling off must settle the effect as if it had landed: onComplete runs once and the pending
    // 90 is released, giving 50 + 90 = 140.
    manager->UnspawnCurrencies();
    rt.RunFrames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(manager->effect().empty());
    EXPECT_EQ(Children("coin icon"), 0);
    EXPECT_EQ(counter->Shown(), 140);
    // Icons spreading when it happened are no longer anyone's.
    Reward(1);
    // If a leftover icon still counted towards the counter, the sum would not come out at exactly
    // 141.
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_EQ(counter->Shown(), 141);
}

TEST_F(CurrencyEffectTest, OnACameraCanvasIconsFlyToWhereTheCounterIsSeen) {
    auto* camGo = GameObject::Create("Main Camera");
    // Camera::main() finds the camera by this tag.
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({2, 1, -10});
    camGo->AddComponent<Camera>();
    // The manager and the counter both draw through the camera.
    auto* fxCanvas = UiScene::MakeCanvas("camera effects");
    // No camera is assigned to this canvas, unlike the HUD's; the assertion after the first frame
    // shows that the manager has taken the main one.
    fxCanvas->renderMode = UI::RenderMode::ScreenSpaceCamera;
    fxCanvas->planeDistance = 5;
    auto* fx = fxCanvas->gameObject().AddComponent<Oriel::CurrencyEffectScreenSpace>();
    fx->currencies().push_back({"coin", IconTemplate(), {}, {}, {}, {}});
    auto* hud = UiScene::MakeCanvas("camera hud");
    hud->renderMode = UI::RenderMode::ScreenSpaceCamera;
    hud->worldCamera = Camera::main();
    auto* panel = UiScene::MakeRect(hud->transform(), "coins", {0, 1}, {0, 1}, {0, 1}, {40, -40}, {200, 80})
                      ->gameObject()
                      .AddComponent<CoinCounter>();
    int arrived = 0;
    auto done = Subscribe(Oriel::CurrencyEffectScreenSpace::OnArrive(), [&] { ++arrived; });
    rt.RunFrames(1);
    ASSERT_EQ(fx->canvas()->worldCamera.get(), Camera::main()) << "the manager draws through the main camera";

    // The two canvases do not share coordinates, so the target goes from the counter's world
    // position to the screen and from there into the manager's local space.
    const Vector2 seen = hud->WorldToScreenPoint(panel->transform().position());
    const Vector2 expected = fx->ScreenToLocal(seen);
    panel->balance = 12;
    fx->SpawnCurrency(12, {0, 0}, panel, false);
    // Keeps the smallest distance of any active icon over all frames. It starts huge, so a run in
    // which no icon appears fails the final check.
    float closest = 1e9f;
    for (int i = 0; i < 300 && !fx->effect().empty(); ++i) {
        rt.RunFrames(1);
        for (Transform* c : fx->transform().children()) {
            if (!c->gameObject().activeSelf()) continue;
            const Vector3 p = c->localPosition();
            closest = std::min(closest, Vector2::Distance({p.x, p.y}, expected));
        }
    }
    EXPECT_TRUE(fx->effect().empty());
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(spawns, 0) << "each kind of manager has notifications of its own";
    EXPECT_EQ(panel->Shown(), 12);
    EXPECT_LT(closest, 2) << "icons landed where the counter is on screen";
}

TEST_F(CurrencyEffectTest, APausedCounterHoldsItsNumberAndCatchesUpWhenLetGo) {
    auto* text = UiScene::MakeRect(counter->transform(), "value", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})
                     ->gameObject()
                     .AddComponent<UI::Text>();
    // The fixture leaves `valueText` unset, so a test about the displayed number has to supply the
    // label itself.
    counter->valueText = text;
    counter->balance = 1500;
    rt.RunFrames(1);
    EXPECT_EQ(text->text, Oriel::Extensions::Format(int64_t{1500}));
    // Pausing holds only the label: the effect below still runs to its end, and the new total
    // appears one frame after the pause is lifted.
    counter->SetPauseUpdate(true);
    Reward(10);
    ASSERT_TRUE(RunUntilIdle());
    rt.RunFrames(1);
    EXPECT_EQ(text->text, Oriel::Extensions::Format(int64_t{1500}));
    counter->SetPauseUpdate(false);
    rt.RunFrames(1);
    EXPECT_EQ(text->text, Oriel::Extensions::Format(int64_t{1510}));
}

}  // namespace
