/*
 * Exercises the particle system's timing, randomness, motion and drawing. Most tests set up a
 * system from Make, start it with Play and push time forward by hand with Simulate, so counts and
 * positions can be predicted; one lets the runtime's frames do it. The last test emits a single
 * particle and reads pixels from a headless renderer.
 */
#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class RenderParticlesTest : public ::testing::Test {
protected:
    Runtime rt;
    // The seed is fixed so that runs repeat, and equal lifetime bounds give particles exactly one
    // second, which the counts below rely on.
    ParticleSystem* Make(uint32_t seed = 7) {
        auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->randomSeed = seed;
        ps->startLifetime = {1, 1};
        return ps;
    }
};

TEST_F(RenderParticlesTest, BurstsComeOnTimeAndTheSystemEndsWhenTheLastParticleDies) {
    ParticleSystem* ps = Make();
    ps->duration = 1;
    // Listed out of time order on purpose: the twelve due at 0 must appear on Play, the five due
    // at 0.5 between the checks at 0.4 and 0.6.
    ps->bursts = {{0.5f, 5}, {0, 12}};
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 12);
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 12);
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 17);
    ps->Simulate(0.5f);  // the first twelve are 1.1 s old: gone; emission is over
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    // Time is now 1.7, so the five born at 0.5 are 1.2 s old and gone. Playing lasts until then,
    // although emission ended at 1.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderParticlesTest, TheSameSeedGivesTheSameSparks) {
    auto positions = [](ParticleSystem* ps) {
        ps->bursts = {{0, 20}};
        ps->Play();
        ps->Simulate(0.25f);
        std::vector<float> out;
        for (auto& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.size});
        return out;
    };
    const auto a = positions(Make(42)), b = positions(Make(42)), c = positions(Make(43));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RenderParticlesTest, ATrailLaysParticlesAlongThePathAndGravityPullsThemDown) {
    ParticleSystem* ps = Make();
    ps->rateOverDistance = 5;
    ps->startSpeed = {0, 0};
    ps->gravityModifier = 1;
    ps->duration = 10;
    ps->Play();
    ps->transform().SetPosition({2, 0, 0});
    ps->Simulate(0.1f);
    // Two units at five per unit give ten particles 0.2 apart, from 0.2 to 2.0; none is laid at
    // the starting point.
    ASSERT_EQ(ps->particleCount(), 10);
    float minX = 9, maxX = -9;
    for (auto& p : ps->particles()) minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
    EXPECT_NEAR(minX, 0.2f, 1e-4f);
    EXPECT_NEAR(maxX, 2.0f, 1e-4f);
    ps->Simulate(0.5f);
    // Only this half second counts: the 0.1 s step that laid the particles added no fall. The drop
    // is about 9.81 * 0.25 / 2 = 1.23.
    EXPECT_NEAR(ps->particles().front().velocity.y, -9.81f * 0.5f, 1e-3f);
    EXPECT_LT(ps->particles().front().position.y, -1.0f);
}

TEST_F(RenderParticlesTest, StopEndsEmissionAndClearRemovesTheSparks) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 60;
    ps->loop = true;
    ps->Play();
    rt.RunFrames(30);  // half a second at 60 per second
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->Stop();
    // Barely half a second has passed, so no particle reaches its one second of life during the
    // next five frames and the count must hold exactly.
    const int left = ps->particleCount();
    rt.RunFrames(5);
    EXPECT_EQ(ps->particleCount(), left);
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderParticlesTest, ParticlesAreDrawnAsSoftDotsThatFade) {
    auto display = Display::Open({.headless = true, .width = 40, .height = 40});
    auto& renderer = rt.AddSystem<Renderer>(*display);
    auto* cam = GameObject::Create("camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = Color::Black();
    ParticleSystem* ps = Make();
    ps->startSpeed = {0, 0};
    ps->startSize = {2, 2};
    ps->sizeOverLifetime = {1, 1};
    ps->alphaOverLifetime = {1, 0};
    ps->startColor = Color{1, 0, 0, 1};
    ps->Emit(1);
    const Color32 fresh = renderer.CaptureFrame().At(20, 20);
    // At 0.75 of its life the dot's alpha is well down the way from 1 to 0, while its size stays
    // constant, so the centre pixel dims without the dot shrinking away from it.
    ps->Simulate(0.75f);
    const Color32 old = renderer.CaptureFrame().At(20, 20);
    EXPECT_GT(fresh.r, 200);
    EXPECT_EQ(fresh.g, 0);
    EXPECT_LT(old.r, fresh.r / 2);
    EXPECT_GT(old.r, 0);
    EXPECT_EQ(renderer.CaptureFrame().At(2, 2), (Color32{0, 0, 0}));
    // display is a local and closes before the fixture's rt does, so the objects drawn on it are
    // destroyed here first.
    rt.DestroyImmediate(&ps->gameObject());
    rt.DestroyImmediate(cam);
    Screen::Reset();
}

}  // namespace
