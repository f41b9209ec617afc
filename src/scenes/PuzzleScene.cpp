#include "scenes/PuzzleScene.h"

#include "boosters/BoosterController.h"
#include "boosters/BoosterUIController.h"
#include "boosters/MoveRecorderController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/Camera.h"
#include "engine/EdgeCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "obstacles/ObstacleController.h"
#include "scenes/SoundSetup.h"
#include "scenes/art/BoardArt.h"
#include "scenes/art/GameArt.h"
#include "scenes/templates/GroupTemplate.h"
#include "ui/HighlightOverlayController.h"

#include <cmath>

namespace Mintfall {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

// Board geometry, world units. The camera keeps a 10 x 10 design area in view
// around its centre; the piles drop in from above its top edge.
constexpr float CameraY = 3.3f;
constexpr float FunnelHalfWidth = 4.75f;
constexpr float FunnelShoulderY = 4.0f;
constexpr float FunnelBottomHalfWidth = 1.9f;
constexpr float FunnelBottomY = -0.6f;
constexpr float FunnelTopY = 60.0f;  // far above the highest drop, so nothing leaves over the top
constexpr float TrayY = -3.45f;
constexpr float MatchTrayOffsetY = 1.02f;

Engine::SpriteRenderer* AddSprite(Engine::Transform& parent, const char* name, const std::string& art, float ppu,
                                  Vector3 localPosition, int sortingOrder, Vector2 pivot = {0.5f, 0.5f}) {
    auto* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(localPosition);
    auto* sr = go->AddComponent<Engine::SpriteRenderer>();
    sr->sprite = Engine::Sprite::From(GameArt::Get(art), ppu);
    sr->sprite.pivot = pivot;
    sr->sortingOrder = sortingOrder;
    return sr;
}

void BuildCamera() {
    auto* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, CameraY, -10});
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->backgroundColor = Color::Hex(0x1f3156);
    // The design area of 10 x 10 units stays whole on any screen shape.
    const float aspect = cam->aspect();
    cam->orthographicSize = aspect > 0 && aspect < 1 ? 0.5f * 10 / aspect : 5;
    cam->depth = 0;
}

void BuildBackdrop() {
    auto glow = std::make_shared<Engine::Image>(256, 256);
    Engine::Painter(*glow).FillCircle(
        {128, 128}, 128,
        Engine::Paint::Radial({128, 128}, 128,
                              {{0, Color::Hex(0x3f6aa8)}, {0.65f, Color::Hex(0x2c4a7c)}, {1, Color::Hex(0x1f3156, 0)}}));
    auto* back = GameObject::Create("Backdrop");
    back->transform().SetPosition({0, 2.2f, 20});
    auto* sr = back->AddComponent<Engine::SpriteRenderer>();
    sr->sprite = Engine::Sprite::From(glow, 256 / 13.0f);
    sr->sortingOrder = -20;
}

// The two funnel walls; the walls' bars are drawn along the edges.
void BuildFunnel() {
    const std::vector<Vector2> left{{-FunnelHalfWidth, FunnelTopY},
                                    {-FunnelHalfWidth, FunnelShoulderY},
                                    {-FunnelBottomHalfWidth, FunnelBottomY},
                                    {0, FunnelBottomY}};
    const std::vector<Vector2> right{{0, FunnelBottomY},
                                     {FunnelBottomHalfWidth, FunnelBottomY},
                                     {FunnelHalfWidth, FunnelShoulderY},
                                     {FunnelHalfWidth, FunnelTopY}};
    static const auto bar = [] {
        auto img = std::make_shared<Engine::Image>(64, 16);
        Engine::Painter p(*img);
        p.FillRoundedRect({0, 0, 64, 16}, 4,
                          Engine::Paint::Linear({0, 0}, {0, 16},
                                                {{0, Color::Hex(0xa9bddb)}, {0.5f, Color::Hex(0x7d92b6)}, {1, Color::Hex(0x4d5d80)}}));
        return img;
    }();
    for (const auto* points : {&left, &right}) {
        auto* wall = GameObject::Create(points == &left ? "FunnelLeft" : "FunnelRight");
        auto* edge = wall->AddComponent<Engine::EdgeCollider2D>();
        edge->SetPoints(*points);
        edge->SetSharedMaterial({0.5f, 0.0f});
        for (size_t i = 0; i + 1 < points->size(); ++i) {
            Vector2 a = (*points)[i], b = (*points)[i + 1];
            if (a.y > 20) a.y = 14;  // draw only what the camera can show
            if (b.y > 20) b.y = 14;
            const Vector2 d = b - a;
            auto* seg = GameObject::Create("bar", &wall->transform());
            seg->transform().SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0.3f});
            seg->transform().SetRotation(Engine::Quaternion::AngleAxis(std::atan2(d.y, d.x) * Engine::Rad2Deg, {0, 0, 1}) *
                                         Engine::Quaternion::AngleAxis(-25, {1, 0, 0}));
            seg->AddComponent<Engine::MeshRenderer>()->mesh = Engine::Mesh::Box({d.Magnitude() + 0.22f, 0.22f, 0.5f}, bar);
        }
    }
}

Engine::Transform* BuildMatchTray(Engine::Transform& tray, const char* name, float x, Engine::SpriteRenderer*& back,
                                  Engine::SpriteRenderer*& front, GameObject*& particles) {
    const float ppu = PuzzleScene::TrayPixelsPerUnit();
    auto* go = GameObject::Create(name, &tray);
    go->transform().SetLocalPosition({x, MatchTrayOffsetY, 0});
    back = AddSprite(go->transform(), "Back", GameArt::MatchTrayName(0), ppu, {0, -0.02f, 0.4f}, -5);
    const float backHalf = static_cast<float>(BoardArt::TrayHeight) / ppu / 2;
    const float frontHalf = static_cast<float>(BoardArt::MatchFrontHeight) / ppu / 2;
    front = AddSprite(go->transform(), "Front", GameArt::MatchTrayFrontName(0), ppu,
                      {0, -backHalf + frontHalf - 0.04f, -0.6f}, 5);

    particles = GameObject::Create("TrayParticles", &go->transform());
    particles->transform().SetLocalPosition({0, 0, -0.8f});
    auto* root = particles->AddComponent<Engine::ParticleSystem>();
    root->bursts = {{0, 18}};
    root->shape = Engine::ParticleSystem::Shape::Circle;
    root->shapeRadius = 1.1f;
    root->startSpeed = {0.5f, 2.0f};
    root->startLifetime = {0.3f, 0.6f};
    root->startSize = {0.08f, 0.16f};
    root->startColor = Color::Hex(0xffffff);
    root->image = GameArt::Get("particle_sparkle");
    root->sortingOrder = 30;
    auto* tintGo = GameObject::Create("Tinted", &particles->transform());
    auto* tinted = tintGo->AddComponent<Engine::ParticleSystem>();
    tinted->bursts = {{0, 24}};
    tinted->shape = Engine::ParticleSystem::Shape::Circle;
    tinted->shapeRadius = 1.2f;
    tinted->startSpeed = {1.0f, 3.0f};
    tinted->startLifetime = {0.35f, 0.7f};
    tinted->startSize = {0.1f, 0.2f};
    tinted->gravityModifier = 0.2f;
    tinted->image = GameArt::Get("particle_dot");
    tinted->sortingOrder = 30;
    particles->SetActive(false);
    return &go->transform();
}

void BuildTray() {
    const float ppu = PuzzleScene::TrayPixelsPerUnit();
    auto* go = GameObject::Create("Stack");
    go->transform().SetPosition({0, TrayY, 0});
    Engine::Transform& tray = go->transform();

    // The slot wells sit a little above the art's centre (the art has its lip below).
    const float wellY = (52.0f - 48.0f) / ppu;
    auto* stackBase = GameObject::Create("StackBase", &tray);
    stackBase->transform().SetLocalPosition({0, wellY, -0.3f});
    auto* matchBase = GameObject::Create("MatchBase", &tray);
    matchBase->transform().SetLocalPosition({0, MatchTrayOffsetY + wellY - 0.02f, -0.3f});

    auto* mainTray = GameObject::Create("MainTray", &tray);
    auto* mainRenderer = AddSprite(mainTray->transform(), "Tray", "tray_main", ppu, {0, 0, 0.4f}, -6);

    auto* extraTray = GameObject::Create("AdditionalTray", &tray);
    auto* extraMain = AddSprite(extraTray->transform(), "Tray", "tray_main", ppu, {0, 0, 0.4f}, -6);
    const float mainWidth = extraMain->size().x;
    auto* anchor = GameObject::Create("ExtraAnchor", &extraTray->transform());
    anchor->transform().SetLocalPosition({mainWidth / 2 - 24.0f / ppu, 0, 0});
    auto* mini = AddSprite(anchor->transform(), "Extra", "tray_extra", ppu, {0, 0, 0.45f}, -7, {0, 0.5f});
    extraTray->SetActive(false);

    auto* stack = go->AddComponent<StackController>();
    stack->stackBase = &stackBase->transform();
    stack->matchBase = &matchBase->transform();
    stack->mainTrayObject = mainTray;
    stack->additionalTrayObject = extraTray;
    stack->mainRenderer = mainRenderer;
    stack->additionalMainRenderer = extraMain;
    stack->additionalMiniRenderer = mini;

    Engine::SpriteRenderer *backA = nullptr, *frontA = nullptr, *backB = nullptr, *frontB = nullptr;
    GameObject *particlesA = nullptr, *particlesB = nullptr;
    stack->matchBaseMesh = BuildMatchTray(tray, "MatchTrayA", 0, backA, frontA, particlesA);
    stack->matchBaseMeshNext = BuildMatchTray(tray, "MatchTrayB", 5, backB, frontB, particlesB);
    stack->matchBaseSpriteRenderer = backA;
    stack->matchBaseSpriteRendererFront = frontA;
    stack->particleTrayMain = particlesA;
    stack->matchBaseSpriteRendererNext = backB;
    stack->matchBaseSpriteRendererFrontNext = frontB;
    stack->particleTrayMainNext = particlesB;
    for (int i = 0; i < CountedColorCount; ++i) {
        stack->traySprite.push_back(Engine::Sprite::From(GameArt::Get(GameArt::MatchTrayName(i)), ppu));
        stack->trayFrontSprite.push_back(Engine::Sprite::From(GameArt::Get(GameArt::MatchTrayFrontName(i)), ppu));
        stack->particleColor.push_back(GameArt::CoinColor(i));
    }
}

}  // namespace

float PuzzleScene::TrayPixelsPerUnit() {
    return static_cast<float>(GameArt::SlotPitch) / StackController::StackSpacing;
}

void PuzzleScene::Build(Engine::Scene&) {
    BuildCamera();
    BuildBackdrop();
    BuildFunnel();

    auto* controllers = GameObject::Create("Controllers");
    controllers->AddComponent<BoosterController>();
    controllers->AddComponent<BoosterUIController>();
    controllers->AddComponent<MoveRecorderController>();
    controllers->AddComponent<ObstacleController>();
    controllers->AddComponent<HighlightOverlayController>();
    SoundSetup::CreateSoundController(&controllers->transform());

    BuildTray();

    // The point the shuffle throws the heap towards, below the tray.
    GameObject::Create("ShufflePit")->transform().SetPosition({0, -9, 0});

    auto* board = GameObject::Create("Board");
    auto* game = board->AddComponent<GameController>();
    game->groupTemplates = GroupTemplate::All();
    game->group2 = GroupTemplate::For(2);
    game->group3 = GroupTemplate::For(3);
}

void PuzzleScene::WriteState(nlohmann::json& out) {
    GameController* gc = GameController::Instance();
    StackController* stack = StackController::Instance();
    auto names = [](const std::vector<Coin*>& coins) {
        nlohmann::json a = nlohmann::json::array();
        for (Coin* c : coins)
            if (c) a.push_back(std::string(ColorTypeName(c->Color())));
        return a;
    };

    out["level"] = gc ? gc->CurrentLevel : 0;
    out["isGameStarted"] = gc && gc->IsGameStarted();
    nlohmann::json live = nlohmann::json::object();
    for (int c = 0; c < CountedColorCount; ++c)
        live[std::string(ColorTypeName(static_cast<ColorType>(c)))] = Coin::GetCount(static_cast<ColorType>(c));
    out["liveCounts"] = live;
    nlohmann::json queue = nlohmann::json::array();
    if (gc)
        for (ColorType c : gc->ColorsReachedEightQueue) queue.push_back(std::string(ColorTypeName(c)));
    out["colorQueue"] = queue;

    nlohmann::json groups = nlohmann::json::array();
    if (gc)
        for (Group* g : gc->gameObject().GetComponentsInChildren<Group>(true)) {
            const Vector3 p = g->transform().position();
            groups.push_back({{"position", {p.x, p.y}},
                              {"active", g->gameObject().activeSelf()},
                              {"collectible", g->IsCollectible},
                              {"coins", names(g->Coins())}});
        }
    out["groups"] = groups;

    nlohmann::json tray = nlohmann::json::object();
    if (stack) {
        tray["stack"] = names(stack->Stack());
        tray["targetStack"] = names(stack->TargetStack());
        tray["currentTrayColor"] = std::string(ColorTypeName(stack->currentTrayColor));
        tray["nextTrayColor"] = std::string(ColorTypeName(stack->nextTrayColor));
        tray["stackMaxCount"] = stack->stackMaxCount;
        tray["isMatching"] = stack->IsMatching;
        tray["matchedCoins"] = stack->GetMatchedCoinsCount();
    }
    out["tray"] = tray;
    out["flags"] = {{"isTriggerWin", gc && gc->IsTriggerWin()},
                    {"isTriggerLose", gc && gc->IsTriggerLose()},
                    {"attemptNum", GameController::AttemptNum},
                    {"panel", gc ? gc->ShownPanel() : std::string("none")}};
}

}  // namespace Mintfall
