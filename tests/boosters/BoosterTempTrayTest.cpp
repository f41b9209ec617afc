/*
 * Tests the extra tray booster together with the tray it enlarges from 17 to 20 slots. The booster
 * and the room have to end together, whether the cause is a refill, the tray itself or a second
 * tap. Sliding in and out takes frames, during which the tray's state and the booster's can
 * differ, so the tests choose with care how many frames run before each check.
 */
#include "BoosterFixture.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

#include <gtest/gtest.h>

namespace {

using namespace BoosterTest;
using Mintfall::Booster;
using Mintfall::BoosterOnEmptyAction;
using Mintfall::ColorType;

class BoosterTempTrayTest : public BoosterFixture {
protected:
    // Collection is disabled while the room slides in, so waiting for it to come back returns a
    // tray that is ready for use. The single one in stock has been spent by then.
    Booster* ExtraTrayOn() {
        auto* registry = MakeBoosters({Config(BoosterType::TempTray, BoosterOnEmptyAction::Purchase)});
        Booster* extra = registry->GetBooster(BoosterType::TempTray);
        SetStock(BoosterType::TempTray, 1);
        extra->GetBoosterUI()->TryActivate();
        for (int i = 0; i < 120 && tray->IsCollectionDisabled; ++i) Frames(1);
        return extra;
    }
};

// A match of the current colour, then a refill of eight of the next colour
// from a main tray of `before` coins: the extra room goes only when the tray
// drops from 18 or more to 16 or fewer.
struct RefillCase {
    const char* name;
    int before;
    // Tells whether the extra room should be gone after the refill.
    bool roomOff;
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class RefillTest : public BoosterTempTrayTest, public ::testing::WithParamInterface<RefillCase> {};

// The reds fill the match tray and do not count in StackCount; the blue and yellow ones make up
// `before`. The match pulls out the eight blue coins, which leaves `before` - 8.
TEST_P(RefillTest, TheExtraRoomLastsUntilTheTrayHasRoomAgain) {
    const RefillCase& c = GetParam();
    Booster* extra = ExtraTrayOn();
    ASSERT_EQ(tray->stackMaxCount, 20);
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 0) << "paid as it was switched on";
    gc->ColorsReachedEightQueue = {ColorType::Green};
    tray->matchTrayColor = {ColorType::Green};
    Place(tray, ColorType::Red, 8);
    Place(tray, ColorType::Blue, 8);
    Place(tray, ColorType::Yellow, c.before - 8);
    ASSERT_EQ(tray->StackCount(), c.before);
    tray->CheckMatch();
    Settle(tray, 900);
    Frames(60);
    EXPECT_EQ(tray->StackCount(), c.before - 8);
    EXPECT_EQ(tray->IsAdditionalStackEnabled, !c.roomOff);
    EXPECT_EQ(tray->stackMaxCount, c.roomOff ? 17 : 20);
    EXPECT_EQ(extra->IsActive, !c.roomOff);
    // Greyed while the room is on, tappable again once it is off.
    EXPECT_EQ(extra->GetBoosterUI()->Interactable(), c.roomOff);
}

// From 19 the count falls to 11, crossing from above 17 to below it, and the room goes. From 17 it
// falls to 9, but the extra slots were not in use, so the room stays.
const RefillCase refills[] = {{"From19", 19, true}, {"From17", 17, false}};
INSTANTIATE_TEST_SUITE_P(Cases, RefillTest, ::testing::ValuesIn(refills),
                         [](const ::testing::TestParamInfo<RefillCase>& p) { return std::string(p.param.name); });

TEST_F(BoosterTempTrayTest, TheTrayTurningTheRoomOffEndsTheBooster) {
    // As a revive does.
    Booster* extra = ExtraTrayOn();
    ASSERT_TRUE(extra->IsActive);
    // Called on the tray and not on the booster, which has to notice and end by itself.
    tray->DisableAdditionalTray();
    Frames(60);
    EXPECT_FALSE(tray->IsAdditionalStackEnabled);
    EXPECT_FALSE(extra->IsActive);
    EXPECT_TRUE(extra->GetBoosterUI()->Interactable());
}

TEST_F(BoosterTempTrayTest, ACancelDuringTheSlideInStillPaysAndPutsTheTrayBack) {
    auto* registry = MakeBoosters({Config(BoosterType::TempTray, BoosterOnEmptyAction::Purchase)});
    Booster* extra = registry->GetBooster(BoosterType::TempTray);
    SetStock(BoosterType::TempTray, 2);
    // Real art is attached before the tap so that there is a position to compare once the tray has
    // moved over and back.
    auto* art = Engine::GameObject::Create("AdditionalTray", &tray->transform());
    auto* section = Engine::GameObject::Create("Extra", &art->transform());
    section->AddComponent<Engine::SpriteRenderer>()->sprite =
        Engine::Sprite::From(std::make_shared<Engine::Image>(90, 30), 100);
    tray->additionalTrayObject = art;
    tray->additionalMiniRenderer = section->GetComponent<Engine::SpriteRenderer>();
    const float trayArtX = art->transform().position().x;
    extra->GetBoosterUI()->TryActivate();
    Frames(5);  // while the tray is still moving over
    ASSERT_TRUE(extra->IsActive);
    extra->GetBoosterUI()->TryActivate();
    EXPECT_FALSE(extra->IsActive);
    Frames(120);
    // One of two is gone: the use is paid as the slide begins, and a cancel does not refund it.
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 1);
    EXPECT_FALSE(tray->IsAdditionalStackEnabled);
    EXPECT_EQ(tray->stackMaxCount, 17);
    EXPECT_FLOAT_EQ(tray->offsetX, 0);
    EXPECT_NEAR(art->transform().position().x, trayArtX, 1e-4f);
    EXPECT_FALSE(tray->IsCollectionDisabled);
}

// The refusal carries the reason "Empty" with one in stock, because the room is still on its way
// out. No frame runs between the tap and the check, so the refusal is immediate.
TEST_F(BoosterTempTrayTest, ATapWhileACancelledRoomSlidesOutIsRefusedAndTakesNothing) {
    Booster* extra = ExtraTrayOn();
    SetStock(BoosterType::TempTray, 1);
    extra->GetBoosterUI()->TryActivate();  // cancels; the room starts sliding out
    Frames(2);
    ASSERT_FALSE(extra->IsActive);
    ASSERT_TRUE(tray->IsAnimatingDisableAdditionalTray);
    Journal journal(*extra);
    extra->GetBoosterUI()->TryActivate();
    EXPECT_EQ(journal.log, std::vector<std::string>{"failed(Empty)"});
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 1);
    Frames(60);
    // Once the room is gone a tap works again.
    extra->GetBoosterUI()->TryActivate();
    // Again no frame passes: both the activation and the payment happen within the tap.
    EXPECT_TRUE(extra->IsActive);
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 0);
}

}  // namespace
