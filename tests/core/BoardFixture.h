#pragma once
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/GroupTemplates.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/EdgeCollider2D.h"
#include "engine/GameObject.h"
#include "engine/PickSphere.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "platform/Analytics.h"
#include "services/SecurePrefsTestSupport.h"
#include "support/MakeTray.h"

#include <gtest/gtest.h>

#include <vector>

namespace BoardTest {

using Mintfall::Coin;
using Mintfall::ColorType;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;

/// A pile of `n` plain coins in a row, one body: the shape level generation
/// and the tray need, without the scene's art.
inline Engine::GameObject* BuildPile(int n, Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create(Mintfall::GroupTemplates::NameFor(n), parent);
    go->AddComponent<Engine::Rigidbody2D>();
    for (int i = 0; i < n; ++i) {
        auto* c = Engine::GameObject::Create("Coin", &go->transform());
        c->transform().SetLocalPosition({0.3f * static_cast<float>(i), 0, 0});
        auto* col = c->AddComponent<Engine::CircleCollider2D>();
        col->SetRadius(0.15f);
        c->AddComponent<Engine::PickSphere>()->SetRadius(0.15f);
        auto* coin = c->AddComponent<Coin>();
        coin->collider = col;
    }
    go->AddComponent<Engine::BoxCollider2D>()->SetSize({0.3f * static_cast<float>(n), 0.3f});
    go->AddComponent<Group>();
    return go;
}

inline Engine::Prefab PilePrefab(int n) {
    return {Mintfall::GroupTemplates::NameFor(n), [n](Engine::Transform* parent) { return BuildPile(n, parent); }};
}

/// A runtime with physics, tweens and a started store; coin counts from zero.
class BoardFixture : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(Start(), "");
        Platform::Analytics::Reset();
        Coin::ResetCounts();
        Mintfall::Layers::Register();
        Engine::Random::InitState(7);
        rt = std::make_unique<Engine::Runtime>();
        rt->AddSystem<Engine::PhysicsWorld2D>();
        rt->AddSystem<Engine::TweenSystem>();
    }
    void TearDown() override {
        rt.reset();
        StoreFixture::TearDown();
    }

    /// A tray with both match trays, laid out as in the scene.
    StackController* MakeTray() { return TestSupport::MakeTray(-5); }

    /// A board controller that builds `level` from the plain piles.
    GameController* MakeBoard(Mintfall::LevelData level, int64_t levelNumber = 4) {
        auto* go = Engine::GameObject::Create("Board");
        go->SetActive(false);  // fields first, then Awake and Start
        auto* gc = go->AddComponent<GameController>();
        for (const auto& t : Mintfall::GroupTemplates::All) gc->groupTemplates[std::string(t.name)] = PilePrefab(t.coinCount);
        gc->group2 = PilePrefab(2);
        gc->group3 = PilePrefab(3);
        gc->CurrentLevel = levelNumber;
        gc->SetLevelData(std::move(level));
        go->SetActive(true);
        return gc;
    }

    /// Steps until the board is built (at most `frames`).
    void RunUntilBuilt(GameController* gc, int frames = 2000) {
        for (int i = 0; i < frames && !gc->IsGenerationDone(); ++i) rt->Step();
    }

    /// A loose coin of colour `c` under `parent`, painted and counted.
    Coin* LooseCoin(ColorType c, Engine::Vector3 at = {}) {
        auto* go = Engine::GameObject::Create("Coin");
        go->transform().SetPosition(at);
        auto* coin = go->AddComponent<Coin>();
        coin->Init(nullptr, c);
        return coin;
    }

    void Frames(int n) { rt->RunFrames(n); }

    /// A board with an empty plan (nothing generated) and a tray, ready for
    /// coins placed by hand; the tray asks for `current`, then `next`.
    GameController* EmptyBoard(StackController*& tray, ColorType current, ColorType next) {
        tray = MakeTray();
        Mintfall::LevelData level;
        level.groups = {"group_2"};
        GameController* gc = MakeBoard(level);
        RunUntilBuilt(gc);
        tray->currentTrayColor = tray->trayColorMain = current;
        tray->nextTrayColor = tray->trayColorNext = next;
        tray->matchBaseMesh->gameObject().SetActive(true);
        tray->matchBaseMeshNext->gameObject().SetActive(true);
        return gc;
    }
    /// Coins put straight into the tray lists, as if they had landed there.
    void Place(StackController* tray, ColorType c, int n) {
        for (int i = 0; i < n; ++i) tray->AddCoin(LooseCoin(c), false);
    }
    /// Steps until the tray is idle (no move, no match, no pending check).
    void Settle(StackController* tray, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            rt->Step();
            if (!tray->HasMoveInProgress() && !tray->IsMatching && !tray->checkMatchRequest) return;
        }
    }

    std::unique_ptr<Engine::Runtime> rt;
};

}  // namespace BoardTest
