/*
 * Hits obstacles directly or by collecting piles beside them, and checks the life left, the
 * notifications and the clips played. Counter builds a bare destructible whose callbacks write
 * into a shared event list, while the box test uses full boxes with their visuals and delayed
 * removal. Clips join the sound throttle when an obstacle starts, so the sound tests run a few
 * frames before the first hit and clear what was played. The last test needs no board and checks
 * how a dark screen sizes its two parts.
 */
#include "ObstacleFixture.h"

#include "obstacles/DarkScreen.h"

#include <gmock/gmock.h>

using namespace ObstacleTest;
using testing::ElementsAre;

namespace {

class DestructibleTest : public ObstacleFixture {
protected:
    // The base set-up comes first, and the board must exist before Counter is called because each
    // counter is parented to it.
    void SetUp() override {
        ObstacleFixture::SetUp();
        MakeBoard();
    }
    /// A counter on its own object, started so its clips are throttled.
    Destructible* Counter(int life, const std::string& sound = "sfxBox") {
        auto* go = Engine::GameObject::Create("Obstacle", &board->transform());
        Destructible* d = AddDestructible(*go, life, sound);
        // Both callbacks append to the same list, so its order shows that damage is reported
        // before destruction.
        d->onDamaged.Add([this] { events.push_back("damaged"); });
        d->onDestroyed.Add([this] { events.push_back("destroyed"); });
        return d;
    }
    // Shared by all counters of a test, so it has to be cleared before a hit is looked at alone.
    std::vector<std::string> events;
};

TEST_F(DestructibleTest, HitsCountDownSoundAndNotifyUntilDestroyedThenAreIgnored) {
    Destructible* one = Counter(1);
    Destructible* three = Counter(3);
    Frames(2);
    audio->ClearPlayed();

    one->Damage(1);
    EXPECT_THAT(events, ElementsAre("damaged", "destroyed"));
    // The last hit raises both notifications but plays just the destroyed clip, not the damaged
    // one as well.
    EXPECT_THAT(Played(), ElementsAre("sfxBoxDestroyed"));

    // Life goes 3, 2, 1, 0 over the first three hits. The fourth finds a destroyed counter and
    // must leave no event and no sound.
    for (int i = 0; i < 4; ++i) {
        events.clear();
        audio->ClearPlayed();
        three->Damage(1);
        Frames(1);  // throttled clips sound once per frame
        SCOPED_TRACE(i);
        if (i < 2) {
            EXPECT_THAT(events, ElementsAre("damaged"));
            EXPECT_THAT(Played(), ElementsAre("sfxBoxDamaged"));
        } else if (i == 2) {
            EXPECT_THAT(events, ElementsAre("damaged", "destroyed"));
            EXPECT_THAT(Played(), ElementsAre("sfxBoxDestroyed"));
        } else {
            EXPECT_TRUE(events.empty());  // a destroyed counter ignores hits
            EXPECT_TRUE(Played().empty());
        }
    }
    EXPECT_EQ(three->Life(), 0);
}

TEST_F(DestructibleTest, AHitLargerThanTheLifeStopsAtZeroAndOnlyADestroyedCounterComesBack) {
    Destructible* d = Counter(2);
    d->Resurrect(5);  // alive: nothing changes
    EXPECT_EQ(d->Life(), 2);
    d->Damage(7);
    // 2 - 7 would be -5, but life is held at 0.
    EXPECT_EQ(d->Life(), 0);
    EXPECT_TRUE(d->hasDestroyed);
    d->Resurrect(1);
    EXPECT_FALSE(d->hasDestroyed);
    // The life after coming back is the number passed in, 1, and not the 2 it was built with.
    EXPECT_EQ(d->Life(), 1);
}

TEST_F(DestructibleTest, ManyObstaclesHitInOneFrameSoundEachClipOnce) {
    // Obstacles of one kind share their clips, as the templates do.
    std::vector<Destructible*> crates;
    for (int i = 0; i < 3; ++i) crates.push_back(Counter(2));
    for (size_t i = 1; i < crates.size(); ++i) {
        // Shared before the first frames run, so the clips that join the throttle at start are the
        // ones played later.
        crates[i]->sfxOnDamaged = crates[0]->sfxOnDamaged;
        crates[i]->sfxOnDestroyed = crates[0]->sfxOnDestroyed;
    }
    Frames(2);  // started: the clips joined the sound controller's throttle
    EXPECT_TRUE(sound->IsTimedAudioClip(crates[0]->sfxOnDamaged));
    EXPECT_TRUE(sound->IsTimedAudioClip(crates[0]->sfxOnDestroyed));
    audio->ClearPlayed();

    // Three hits in one frame take each crate from 2 to 1 and leave a single damaged sound.
    for (Destructible* d : crates) d->Damage(1);
    EXPECT_THAT(Played(), ElementsAre("sfxBoxDamaged"));
    Frames(1);
    for (Destructible* d : crates) d->Damage(1);
    // The list was not cleared since the first round, so it holds one clip from each of the two
    // frames.
    EXPECT_THAT(Played(), ElementsAre("sfxBoxDamaged", "sfxBoxDestroyed"));

    // Without a sound controller hits still count, silently.
    Engine::Destroy(&sound->gameObject());
    Frames(1);
    audio->ClearPlayed();
    Destructible* quiet = Counter(1);
    quiet->Damage(1);
    EXPECT_TRUE(quiet->hasDestroyed);
    EXPECT_TRUE(Played().empty());
}

TEST_F(DestructibleTest, ACollectionNextToTwoBoxesDamagesOnlyTheFirstAndABrokenBoxGoesASecondLater) {
    // The boxes stand equally far from the pile at x = 0, so distance does not favour either of
    // them.
    Mintfall::Box* left = MakeBox({-1.2f, 0});
    Mintfall::Box* right = MakeBox({1.2f, 0});
    Group* tapped = Pile(2, {0, 0});
    Group* next = Pile(2, {0, 1});
    Frames(1);

    // Collect is called directly and no frame runs before the checks, so the damage and the
    // cracked look must be there when it returns.
    tapped->Collect();
    EXPECT_EQ(left->GetDestructible()->Life(), 1);
    EXPECT_EQ(right->GetDestructible()->Life(), 2);
    EXPECT_EQ(left->meshRenderer->material, left->damagedBoxMaterial);  // cracked
    EXPECT_TRUE(left->boxDamagedParticle->gameObject().activeSelf());
    EXPECT_NE(right->meshRenderer->material, right->damagedBoxMaterial);

    // The second collection hits the left box again, from 1 to 0, and the right one still keeps
    // its 2.
    next->Collect();
    EXPECT_TRUE(left->GetDestructible()->hasDestroyed);
    EXPECT_EQ(right->GetDestructible()->Life(), 2);
    EXPECT_FALSE(left->collider->enabled());  // at once: piles fall through where it stood
    EXPECT_FALSE(left->meshRenderer->gameObject().activeSelf());
    EXPECT_FALSE(left->shadow->activeSelf());
    EXPECT_TRUE(left->boxDestroyedParticle->isPlaying());
    // Empties when the box is destroyed, so the object's end can be seen without touching freed
    // memory.
    Engine::Ref<Mintfall::Box> gone(left);
    // The box is still there after 58 frames and gone after 61, which brackets one second at 60
    // frames a second.
    Frames(58);
    EXPECT_TRUE(gone);
    Frames(3);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(right);
}

TEST(DarkScreen, SizesSurfaceAndMaskFromLengthAndWidth) {
    Engine::Runtime rt;
    auto* root = Engine::GameObject::Create("DarkScreen");
    auto* dark = root->AddComponent<Mintfall::DarkScreen>();
    auto* mesh = Engine::GameObject::Create("Mesh", &root->transform());
    auto* mask = Engine::GameObject::Create("Mask", &root->transform());
    mesh->transform().SetLocalPosition({1, 2, 3});
    mask->transform().SetLocalPosition({0, -1, 0.5f});
    dark->width = 3;
    dark->length = 2;
    dark->meshGO = mesh;
    dark->UpdateTransform();  // the mask is not set yet: nothing moves
    EXPECT_FLOAT_EQ(mesh->transform().localPosition().x, 1);

    dark->maskGO = mask;
    dark->UpdateTransform();
    // Length goes to the x scale and width to the z scale, and both parts get the same values.
    for (Engine::GameObject* go : {mesh, mask}) {
        const Engine::Vector3 s = go->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, 2);
        EXPECT_FLOAT_EQ(s.y, 0.38f);
        EXPECT_FLOAT_EQ(s.z, 3);
        // (2 - 0.38) * 9.236 is about 14.96. It replaces the x of both parts, whether they began
        // at 1 or at 0.
        EXPECT_FLOAT_EQ(go->transform().localPosition().x, (2 - 0.38f) * 9.236f);
    }
    // The y and z set at the start are kept, as the update moves the parts along x alone.
    EXPECT_FLOAT_EQ(mesh->transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(mesh->transform().localPosition().z, 3);
    EXPECT_FLOAT_EQ(mask->transform().localPosition().y, -1);
}

}  // namespace
