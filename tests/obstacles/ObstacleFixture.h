/*
 * Builds a small but running puzzle scene for the obstacle tests: the runtime with its systems,
 * controllers, a tray and a board, all without art. The free Build functions assemble piles,
 * cages, fake coins and boxes from plain components, and serve both as templates for the game's
 * own controllers and as the source of hand-placed objects. A test first calls MakeBoard, then
 * places things through helpers such as Pile, Fake and Jail, and moves time on with Frames. The
 * helpers parent their objects to the current board, so they need one to exist.
 */
#pragma once
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/GroupTemplates.h"
#include "core/Layers.h"
#include "core/LevelData.h"
#include "core/StackController.h"
#include "engine/AudioSystem.h"
#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/TweenSystem.h"
#include "feedback/SoundController.h"
#include "obstacles/Box.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/Grass.h"
#include "obstacles/JailCell.h"
#include "obstacles/ObstacleController.h"
#include "services/AudioManager.h"
#include "support/MakeTray.h"
#include "support/StartedStoreFixture.h"
#include "util/Utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ObstacleTest {

using Mintfall::Coin;
using Mintfall::ColorType;
using Mintfall::Destructible;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::Layers;
using Mintfall::StackController;

// The name is what counts: Played returns clip names, and the tests compare against them. The
// samples are a short constant block, so the clip is not empty.
inline std::shared_ptr<Engine::AudioClip> Clip(const std::string& name) {
    auto c = std::make_shared<Engine::AudioClip>();
    c->name = name;
    c->samples.assign(441, 0.25f);
    return c;
}

// Both clip names grow from one prefix: "sfxJail" gives "sfxJailDamaged" and "sfxJailDestroyed".
// The tests look for these exact strings, so a changed prefix breaks them.
inline Destructible* AddDestructible(Engine::GameObject& go, int life, const std::string& sound) {
    auto* d = go.AddComponent<Destructible>();
    d->life = life;
    d->sfxOnDamaged = Clip(sound + "Damaged");
    d->sfxOnDestroyed = Clip(sound + "Destroyed");
    return d;
}

/// The grass a coin carries: big and small tufts as mesh renderers, two hits.
inline void AttachGrass(Coin& coin, int life = 2) {
    auto* go = Engine::GameObject::Create("Grass", &coin.transform());
    auto* big = Engine::GameObject::Create("Big", &go->transform());
    big->AddComponent<Engine::MeshRenderer>();
    auto* small = Engine::GameObject::Create("Small", &go->transform());
    small->AddComponent<Engine::MeshRenderer>();
    AddDestructible(*go, life, "sfxGrass");
    auto* grass = go->AddComponent<Mintfall::Grass>();
    // The renderers are copied from the coin here, so its mesh and sprite fields must be set
    // before the grass is attached.
    grass->coinRenderers = {coin.meshRenderer, coin.spriteRenderer};
    grass->smallGrassGO = small;
    // The prefab holds a function that builds the burst under whatever parent it is given, so no
    // particle system exists until grass is destroyed. Tests can therefore count bursts on the
    // board.
    grass->grassDestroyParticle = Engine::Prefab{"Burst", [](Engine::Transform* parent) {
                                                     auto* b = Engine::GameObject::Create("GrassBurst", parent);
                                                     b->AddComponent<Engine::ParticleSystem>();
                                                     return b;
                                                 }};
    // Grass starts switched off, and SpawnGrass brings it out. A pile built here is bare until a
    // test or the controller covers it.
    go->SetActive(false);
    coin.grass = go;
}

/// One coin of radius 0.3 with a mesh, a flat face and its grass.
inline Coin* BuildCoin(Engine::Transform* parent, Engine::Vector3 local) {
    auto* c = Engine::GameObject::Create("Coin", parent);
    c->transform().SetLocalPosition(local);
    auto* col = c->AddComponent<Engine::CircleCollider2D>();
    col->SetRadius(0.3f);
    auto* mesh = Engine::GameObject::Create("Mesh", &c->transform())->AddComponent<Engine::MeshRenderer>();
    auto* face = Engine::GameObject::Create("Sprite", &c->transform())->AddComponent<Engine::SpriteRenderer>();
    auto* coin = c->AddComponent<Coin>();
    coin->collider = col;
    coin->meshRenderer = mesh;
    coin->spriteRenderer = face;
    // Comes last because AttachGrass copies the two renderer fields set just above.
    AttachGrass(*coin);
    return coin;
}

/// A pile of `n` coins in a row 0.3 apart around its origin, one body,
/// searching the destructible layer like the real piles.
inline Engine::GameObject* BuildPile(int n, Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create(Mintfall::GroupTemplates::NameFor(n), parent);
    go->AddComponent<Engine::Rigidbody2D>();
    // Centres the row on the pile's origin: two coins lie at -0.15 and 0.15, three at -0.3, 0 and
    // 0.3. The radius is 0.3 as well, so neighbours overlap.
    for (int i = 0; i < n; ++i)
        BuildCoin(&go->transform(), {0.3f * (static_cast<float>(i) - static_cast<float>(n - 1) / 2), 0, 0});
    go->AddComponent<Engine::BoxCollider2D>()->SetSize({0.3f * static_cast<float>(n), 0.3f});
    // Nobody hands the Group its body, box or coins, so they are all on the object before it is
    // added.
    auto* g = go->AddComponent<Group>();
    g->destructibleLayer = Engine::LayerMask::Bit(Layers::Destructible);
    return go;
}

// Builds a cage as a body with an empty holder for the jailed pile, a frame of four bars, a gate
// and a spark effect. The three parts the tests follow, gate, holder and frame, are separate
// children, so each can be removed or switched off by itself.
inline Engine::GameObject* BuildCage(Engine::Transform* parent, int life) {
    auto* go = Engine::GameObject::Create("JailCell", parent);
    go->AddComponent<Engine::Rigidbody2D>();
    auto* groups = Engine::GameObject::Create("Groups", &go->transform());
    auto* cage = Engine::GameObject::Create("Cage", &go->transform());
    Engine::GameObject::Create("CageMesh", &cage->transform())->AddComponent<Engine::MeshRenderer>();
    // Not a renderer: stays dimmed in a lesson.
    Engine::GameObject::Create("Rivets", &cage->transform());
    // Each row is x, y, width and height of one bar. The bars are 0.2 thick and centred 0.85 out,
    // which leaves an inner space from -0.75 to 0.75. A length of 1.9 reaches the outer edge at
    // 0.95 and closes the corners.
    const float side[4][4] = {{0, 0.85f, 1.9f, 0.2f}, {0, -0.85f, 1.9f, 0.2f}, {0.85f, 0, 0.2f, 1.9f}, {-0.85f, 0, 0.2f, 1.9f}};
    for (const auto& s : side) {
        auto* bar = Engine::GameObject::Create("Bars", &cage->transform());
        bar->transform().SetLocalPosition({s[0], s[1], 0});
        bar->AddComponent<Engine::BoxCollider2D>()->SetSize({s[2], s[3]});
    }
    auto* gate = Engine::GameObject::Create("Gate", &go->transform());
    gate->AddComponent<Engine::SpriteRenderer>();
    auto* sparks = Engine::GameObject::Create("Sparks", &go->transform());
    auto* ps = sparks->AddComponent<Engine::ParticleSystem>();
    // The sparks are inactive until the cage breaks, when the cell has to switch them on and play
    // them.
    sparks->SetActive(false);
    AddDestructible(*go, life, "sfxJail");
    auto* cell = go->AddComponent<Mintfall::JailCell>();
    cell->jailGate = gate;
    cell->groups = groups;
    cell->jailMesh = cage;
    cell->jailDestroyParticle = ps;
    // Runs after the children exist, so bars and gate get the layer too. The jailed pile joins
    // later and has a layer of its own.
    Mintfall::Utils::SetLayerRecursively(*go, Layers::Destructible);
    return go;
}

// Puts coin, group, body and destructible on a single object, so a fake coin is its own pile of
// one. It has no renderers and no grass, and the Coin gets its collider by hand.
inline Engine::GameObject* BuildFakeCoin(Engine::Transform* parent, int life) {
    auto* go = Engine::GameObject::Create("FakeCoin", parent);
    auto* col = go->AddComponent<Engine::CircleCollider2D>();
    col->SetRadius(0.3f);
    auto* coin = go->AddComponent<Coin>();
    coin->collider = col;
    go->AddComponent<Engine::Rigidbody2D>();
    go->AddComponent<Group>();
    AddDestructible(*go, life, "sfxFakeCoin");
    auto* fake = go->AddComponent<Mintfall::FakeCoin>();
    // As with the grass, the burst is built only when the coin vanishes, under the parent passed
    // in.
    fake->fakeCoinDestroyParticle = Engine::Prefab{"Vanish", [](Engine::Transform* p) {
                                                       auto* b = Engine::GameObject::Create("FakeBurst", p);
                                                       b->AddComponent<Engine::ParticleSystem>();
                                                       return b;
                                                   }};
    Mintfall::Utils::SetLayerRecursively(*go, Layers::Destructible);
    return go;
}

// Builds a crate of size 1 by 1 whose two effects start inactive. The Box fields are filled in
// after the component is added, and the layer is set last so that it covers the children as well.
inline Engine::GameObject* BuildBox(Engine::Transform* parent, int life) {
    auto* go = Engine::GameObject::Create("Box", parent);
    auto* mesh = Engine::GameObject::Create("Mesh", &go->transform())->AddComponent<Engine::MeshRenderer>();
    auto* shadow = Engine::GameObject::Create("Shadow", &go->transform());
    auto* hit = Engine::GameObject::Create("Splinters", &go->transform());
    auto* hitPs = hit->AddComponent<Engine::ParticleSystem>();
    hit->SetActive(false);
    auto* broken = Engine::GameObject::Create("Planks", &go->transform());
    auto* brokenPs = broken->AddComponent<Engine::ParticleSystem>();
    broken->SetActive(false);
    auto* col = go->AddComponent<Engine::BoxCollider2D>();
    col->SetSize({1, 1});
    AddDestructible(*go, life, "sfxBox");
    auto* box = go->AddComponent<Mintfall::Box>();
    box->damagedBoxMaterial = std::make_shared<Engine::Material>();
    box->meshRenderer = mesh;
    box->collider = col;
    box->boxDamagedParticle = hitPs;
    box->boxDestroyedParticle = brokenPs;
    box->shadow = shadow;
    Mintfall::Utils::SetLayerRecursively(*go, Layers::Destructible);
    return go;
}

/// A puzzle scene without art: physics, tweens, silent audio with the sound
/// controller, the tray, the obstacle controller with its templates and a
/// board whose own level start has run on an empty plan.
class ObstacleFixture : public TestSupport::StartedStoreFixture {
protected:
    void SetUp() override {
        StartedStoreFixture::SetUp();
        // Coin counts are static and survive from test to test, so they are cleared before the
        // first coin is made.
        Coin::ResetCounts();
        Layers::Register();
        // A fixed seed makes random choices repeat from run to run.
        Engine::Random::InitState(11);
        rt = std::make_unique<Engine::Runtime>();
        rt->AddSystem<Engine::PhysicsWorld2D>();
        rt->AddSystem<Engine::TweenSystem>();
        Engine::AudioSystem::Options o;
        // Nothing is heard, yet the system still keeps the list of played clips that the tests
        // read.
        o.silent = true;
        audio = &rt->AddSystem<Engine::AudioSystem>(o);
        Oriel::AudioManager::Reset();
        Oriel::AudioManager module;
        Platform::ModuleContext context;
        ASSERT_FALSE(module.Initialize(context).IsFaulted());

        auto* controllers = Engine::GameObject::Create("Controllers");
        sound = controllers->AddComponent<Mintfall::SoundController>();
        sound->sfxFakeCoinDestroy = Clip("sfxFakeCoinDestroy");
        sound->sfxCoinSelect = Clip("sfxCoinSelect");
        obstacles = controllers->AddComponent<Mintfall::ObstacleController>();
        // Obstacles that the controller makes itself start with these lives: 2 for cages and
        // boxes, 1 for fake coins. Hand-placed entries in a level carry their own life, as the
        // helpers below do through a parameter.
        obstacles->jailCellTemplate = Engine::Prefab{"JailCell", [](Engine::Transform* p) { return BuildCage(p, 2); }};
        obstacles->fakeCoinTemplate = Engine::Prefab{"FakeCoin", [](Engine::Transform* p) { return BuildFakeCoin(p, 1); }};
        obstacles->boxTemplate = Engine::Prefab{"Box", [](Engine::Transform* p) { return BuildBox(p, 2); }};
        tray = MakeTray();
    }
    void TearDown() override {
        // The runtime goes first, in reverse of SetUp, so its objects are gone before the base
        // fixture is taken down. The raw pointers below are dead from here on.
        rt.reset();
        StartedStoreFixture::TearDown();
    }

    StackController* MakeTray() { return TestSupport::MakeTray(-6); }

    /// The board, built by its level start from `level` (piles are the
    /// fixture's); by default an empty plan, so tests place everything.
    GameController* MakeBoard(Mintfall::LevelData level = EmptyPlan()) {
        auto* go = Engine::GameObject::Create("Board");
        go->SetActive(false);  // fields first, then Awake and Start
        auto* gc = go->AddComponent<GameController>();
        // Registers a pile builder under each template name, so a level that lists "group_4" gets
        // the fixture's piles of four. The coin count is captured by value because the builder
        // runs long after the loop variable is gone.
        for (const auto& t : Mintfall::GroupTemplates::All)
            gc->groupTemplates[std::string(t.name)] =
                Engine::Prefab{std::string(t.name), [n = t.coinCount](Engine::Transform* p) { return BuildPile(n, p); }};
        gc->CurrentLevel = 7;
        // The lookup has to be built before the level is moved into the board, since the local
        // copy must not be relied on afterwards.
        level.BuildObstacleDataDict();
        gc->SetLevelData(std::move(level));
        go->SetActive(true);
        // Steps until the level start is finished. The limit of 2000 stops a generation that never
        // ends, and the check below then reports it.
        for (int i = 0; i < 2000 && !gc->IsGenerationDone(); ++i) rt->Step();
        EXPECT_TRUE(gc->IsGameStarted());
        board = gc;
        return gc;
    }
    // Names a pile template but lists no coins, so the level start has nothing to hand out and the
    // board stays empty.
    static Mintfall::LevelData EmptyPlan() {
        Mintfall::LevelData l;
        l.groups = {"group_2"};
        return l;
    }
    /// Swaps the plan the obstacles read (after the board was built) and reads it.
    void Plan(std::vector<Mintfall::CoinData> coins, std::vector<Mintfall::ObstacleData> kinds) {
        // Starts from the empty plan, so nothing of an earlier plan carries over. Init has to
        // follow SetLevelData, or the controller would pace obstacles by the old numbers. Piles
        // already on the board stay.
        Mintfall::LevelData l = EmptyPlan();
        l.coinData = std::move(coins);
        l.obstacleData = std::move(kinds);
        l.BuildObstacleDataDict();
        board->SetLevelData(std::move(l));
        obstacles->Init();
    }

    /// A painted pile of `n` coins of `c` resting on the board at `at`, held
    /// still (kinematic) so reach tests do not depend on the heap settling.
    Group* Pile(int n, Engine::Vector2 at, ColorType c = ColorType::Red) {
        Engine::GameObject* go = BuildPile(n, &board->transform());
        go->transform().SetPosition({at.x, at.y, 0});
        auto* g = go->GetComponent<Group>();
        g->Rigidbody->SetBodyType(Engine::RigidbodyType2D::Kinematic);
        // One colour for each coin, so the list's length matches the coins BuildPile made.
        g->InitPredefined(std::vector<ColorType>(static_cast<size_t>(n), c));
        // The board learns of the pile through this list. A hand-placed pile has to be entered
        // here to count as one that can still be tapped.
        board->GroupList.push_back(g);
        return g;
    }
    // Places a fake coin in world coordinates and holds it still. Init is called by hand, because
    // no controller does it on this path, and the coin is not entered in GroupList.
    Mintfall::FakeCoin* Fake(Engine::Vector2 at, int life = 1) {
        Engine::GameObject* go = BuildFakeCoin(&board->transform(), life);
        go->transform().SetPosition({at.x, at.y, 0});
        go->GetComponent<Engine::Rigidbody2D>()->SetBodyType(Engine::RigidbodyType2D::Kinematic);
        auto* f = go->GetComponent<Mintfall::FakeCoin>();
        f->Init();
        return f;
    }
    // Unlike Fake and Jail, a box needs no Init call and its body is not held, because BuildBox
    // gives it none.
    Mintfall::Box* MakeBox(Engine::Vector2 at, int life = 2) {
        Engine::GameObject* go = BuildBox(&board->transform(), life);
        go->transform().SetPosition({at.x, at.y, 0});
        return go->GetComponent<Mintfall::Box>();
    }
    /// A cage around `g` as pacing makes one, held still.
    Mintfall::JailCell* Jail(Group* g, int life = 2) {
        Engine::GameObject* go = BuildCage(&board->transform(), life);
        // The cage is moved into place before Init makes the pile its child. Moved afterwards, it
        // would drag the pile along.
        go->transform().SetPosition(g->transform().position());
        auto* cell = go->GetComponent<Mintfall::JailCell>();
        cell->Init(g);
        // Zero gravity instead of a kinematic body: the cage does not fall, but it remains a body
        // that physics can move.
        cell->Rigidbody->SetGravityScale(0);
        return cell;
    }
    /// Loose coins of `c` put straight into the tray lists.
    void FillTray(ColorType c, int n) {
        for (int i = 0; i < n; ++i) {
            // These coins have no collider, renderer or grass and belong to no pile. They are good
            // for filling slots and testing order, not for anything that happens on the board.
            auto* go = Engine::GameObject::Create("Coin");
            auto* coin = go->AddComponent<Coin>();
            coin->Init(nullptr, c);
            tray->AddCoin(coin, false);
        }
    }

    std::vector<std::string> Played() const {
        // Copies the names of the clips played since the last ClearPlayed. Tests clear the list
        // right before the action they check, so earlier sounds cannot satisfy it.
        std::vector<std::string> out;
        for (const auto& p : audio->Played()) out.push_back(p.clip);
        return out;
    }
    void Frames(int n) { rt->RunFrames(n); }

    // Owns the scene: the pointers below are borrowed from it and stay valid until TearDown at the
    // latest.
    std::unique_ptr<Engine::Runtime> rt;
    Engine::AudioSystem* audio = nullptr;
    Mintfall::SoundController* sound = nullptr;
    Mintfall::ObstacleController* obstacles = nullptr;
    StackController* tray = nullptr;
    // Null until MakeBoard runs, and replaced each time it runs again.
    GameController* board = nullptr;
};

}  // namespace ObstacleTest
