/*
 * Assembles the puzzle scene and reports its state. Build creates cameras, walls, art,
 * controllers, tray, HUD, popups and lessons, passing the pointers from one step to the next, so
 * the order of its calls matters. The tray art is scaled so that its slots match the stack's
 * spacing, and depth and sorting order together place coins between the back and front of a match
 * tray. WriteState reads the running game through the controllers' instances and copes when they
 * are absent.
 */
#include "scenes/PuzzleScene.h"

#include "boosters/MoveRecorderController.h"
#include "boosters/ShuffleController.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/MatchTrayLook.h"
#include "core/PileHover.h"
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
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "obstacles/ObstacleController.h"
#include "scenes/BoosterPopupSetup.h"
#include "scenes/BoosterSetup.h"
#include "scenes/HudScene.h"
#include "scenes/LessonSetup.h"
#include "scenes/ObstacleSetup.h"
#include "scenes/PanelKit.h"
#include "scenes/PuzzleCameras.h"
#include "scenes/SoundSetup.h"
#include "scenes/art/BoardArt.h"
#include "scenes/art/GameArt.h"
#include "scenes/templates/GroupTemplate.h"
#include "ui/HighlightOverlayController.h"
#include "ui/InGameUIController.h"
#include "ui/NextTrayLabel.h"
#include "util/Utils.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Mintfall {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

// The tray sits below the funnel's floor (PuzzleCameras::FloorY), the match
// tray just under the floor, the main tray under that.
constexpr float TrayY = -5.75f;
// Relative to the tray's origin: -5.75 + 1.02 puts the match tray's centre at y = -4.73, under the
// floor's top at -4.2.
constexpr float MatchTrayOffsetY = 1.02f;

// A larger ppu draws the same art smaller, since it is the number of pixels in one world unit. The
// position is relative to the parent, and the pivot is the point of the sprite that lands on it.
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

void BuildBackdrop() {
    auto glow = std::make_shared<Engine::Image>(256, 256);
    // The outermost colour has zero alpha, so the disc fades into the camera's background without
    // a visible rim.
    Engine::Painter(*glow).FillCircle(
        {128, 128}, 128,
        Engine::Paint::Radial({128, 128}, 128,
                              {{0, Color::Hex(0x3f6aa8)}, {0.65f, Color::Hex(0x2c4a7c)}, {1, Color::Hex(0x1f3156, 0)}}));
    auto* back = GameObject::Create("Backdrop");
    // The camera looks from z = -10 towards larger z, so 20 lies behind the whole board.
    back->transform().SetPosition({0, 1.0f, 20});
    auto* sr = back->AddComponent<Engine::SpriteRenderer>();
    // 256 pixels at 16 per unit make the glow 16 units across.
    sr->sprite = Engine::Sprite::From(glow, 256 / 16.0f);
    sr->sortingOrder = -20;
}

// Bars drawn along the funnel walls and the floor the board camera's border
// builder laid out, tipped back a little to show their tops.
void BuildFunnelArt() {
    // Static, so the bar is painted once and shared by all segments, also when the scene is built
    // again.
    static const auto bar = [] {
        auto img = std::make_shared<Engine::Image>(64, 16);
        Engine::Painter p(*img);
        p.FillRoundedRect({0, 0, 64, 16}, 4,
                          Engine::Paint::Linear({0, 0}, {0, 16},
                                                {{0, Color::Hex(0xb4c6e4)}, {0.5f, Color::Hex(0x7f95bb)},
                                                 {1, Color::Hex(0x4a5a7e)}}));
        return img;
    }();
    auto* art = GameObject::Create("FunnelArt");
    // Lays one bar from a to b, centred on their midpoint. For the left wall's lower part, (-4,
    // -1.5) to (-2.3, -4.2), the difference is (1.7, -2.7): an angle of about -58 degrees and a
    // length of about 3.19, drawn as 3.43.
    auto segment = [&](Vector2 a, Vector2 b) {
        const Vector2 d = b - a;
        auto* seg = GameObject::Create("Bar", &art->transform());
        seg->transform().SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0.6f});
        // The right-hand rotation acts first: the bar tips about its own long axis and is then
        // turned along the wall. Swapped, the tilt would be about the world's x axis and would
        // skew the slanted bars.
        seg->transform().SetRotation(Engine::Quaternion::AngleAxis(std::atan2(d.y, d.x) * Engine::Rad2Deg, {0, 0, 1}) *
                                     Engine::Quaternion::AngleAxis(-25, {1, 0, 0}));
        // The extra length equals the bar's thickness, 0.12 at each end, so neighbouring bars
        // overlap and leave no notch at the knees.
        seg->AddComponent<Engine::MeshRenderer>()->mesh = Engine::Mesh::Box({d.Magnitude() + 0.24f, 0.24f, 0.5f}, bar);
    };
    const auto& l = PuzzleCameras::FunnelLeftPoints;
    const auto& r = PuzzleCameras::FunnelRightPoints;
    // Three points give two bars. Comparing i + 1 with the size avoids subtracting from an
    // unsigned number.
    for (size_t i = 0; i + 1 < l.size(); ++i) segment(l[i], l[i + 1]);
    for (size_t i = 0; i + 1 < r.size(); ++i) segment(r[i], r[i + 1]);
    // Closes the bottom: the left list ends and the right list begins at the floor, so this bar
    // runs from x = -2.3 to 2.3.
    segment(l.back(), r.front());
}

// Builds one match tray under the main tray and returns its transform; the two renderers and the
// particle object come back through the reference parameters. Both sprites start with the art of
// colour 0. Coins anchored at z = -0.3 lie between the back at 0.4 and the front at -0.6, as the
// smaller z is nearer the camera.
Engine::Transform* BuildMatchTray(Engine::Transform& tray, const char* name, float x, Engine::SpriteRenderer*& back,
                                  Engine::SpriteRenderer*& front, GameObject*& particles) {
    const float ppu = PuzzleScene::TrayPixelsPerUnit();
    auto* go = GameObject::Create(name, &tray);
    go->transform().SetLocalPosition({x, MatchTrayOffsetY, 0});
    back = AddSprite(go->transform(), "Back", GameArt::MatchTrayName(0), ppu, {0, -0.02f, 0.4f}, -5);
    const float backHalf = static_cast<float>(BoardArt::TrayHeight) / ppu / 2;
    const float frontHalf = static_cast<float>(BoardArt::MatchFrontHeight) / ppu / 2;
    // Subtracting the back's half height and adding the front's own lines up their lower edges.
    // The back sits 0.02 lower and the front 0.04, so the front's edge ends 0.02 below the back's.
    front = AddSprite(go->transform(), "Front", GameArt::MatchTrayFrontName(0), ppu,
                      {0, -backHalf + frontHalf - 0.04f, -0.6f}, 5);
    auto* look = go->AddComponent<MatchTrayLook>();
    look->back = back;
    look->front = front;

    particles = GameObject::Create("TrayParticles", &go->transform());
    particles->transform().SetLocalPosition({0, 0, -0.8f});
    auto* root = particles->AddComponent<Engine::ParticleSystem>();
    // One burst of 18 particles at time 0.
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
    // A second system on a child object, so it is switched on and off with its parent. No start
    // colour is set here, unlike for the white sparkles above.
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
    // The bursts are due at time 0, so the object stays inactive to keep them from playing as the
    // scene opens.
    particles->SetActive(false);
    return &go->transform();
}

// Builds the tray with everything its StackController refers to: anchors for the coins, the normal
// and the extended tray, overflow marks and two match trays. The objects are made first and then
// assigned, so a new field needs both its object and its assignment here.
StackController* BuildTray() {
    const float ppu = PuzzleScene::TrayPixelsPerUnit();
    auto* go = GameObject::Create("Stack");
    go->transform().SetPosition({0, TrayY, 0});
    Engine::Transform& tray = go->transform();

    // The slot wells sit a little above the art's centre (the art has its lip below).
    const float wellY = (52.0f - 48.0f) / ppu;
    auto* stackBase = GameObject::Create("StackBase", &tray);
    stackBase->transform().SetLocalPosition({0, wellY, -0.3f});
    auto* matchBase = GameObject::Create("MatchBase", &tray);
    // The extra -0.02 follows the back sprite's offset in BuildMatchTray, which keeps the anchor
    // on the wells.
    matchBase->transform().SetLocalPosition({0, MatchTrayOffsetY + wellY - 0.02f, -0.3f});

    auto* mainTray = GameObject::Create("MainTray", &tray);
    auto* mainRenderer = AddSprite(mainTray->transform(), "Tray", "tray_main", ppu, {0, 0, 0.4f}, -6);

    // The extended tray is a second copy of the main art with a piece added at its right, kept
    // inactive beside the normal one. The two are whole alternatives, so just one of them should
    // be active.
    auto* extraTray = GameObject::Create("AdditionalTray", &tray);
    auto* extraMain = AddSprite(extraTray->transform(), "Tray", "tray_main", ppu, {0, 0, 0.4f}, -6);
    const float mainWidth = extraMain->size().x;
    auto* anchor = GameObject::Create("ExtraAnchor", &extraTray->transform());
    // Half the width reaches the right edge, and 24 pixels are taken back. The added piece has its
    // pivot at its left edge and a lower sorting order, so that strip of it lies hidden under the
    // main art.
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
    {
        auto* hover = GameObject::Create("PileHover")->AddComponent<PileHover>();
        // Dividing the width by 0.75 makes the disc 0.75 units across whatever its size in pixels:
        // 96 pixels would give 128 per unit.
        auto dot = GameArt::Get("particle_dot");
        // A soft disc a little wider than a coin.
        hover->glow = Engine::Sprite::From(dot, static_cast<float>(dot->width) / 0.75f);
    }
    // Enough for the largest pile tapped onto a tray one short of full.
    constexpr int OverflowMarks = 16;
    // The marks are made ahead and left inactive, all at the tray's middle. Order -4 puts them
    // above the tray art at -6.
    for (int i = 0; i < OverflowMarks; ++i) {
        auto* mark = AddSprite(tray, "OverflowMark", "tray_overflow", ppu, {0, wellY, 0}, -4);
        mark->gameObject().SetActive(false);
        stack->overflowMarks.emplace_back(&mark->gameObject());
    }

    Engine::SpriteRenderer *backA = nullptr, *frontA = nullptr, *backB = nullptr, *frontB = nullptr;
    GameObject *particlesA = nullptr, *particlesB = nullptr;
    stack->matchBaseMesh = BuildMatchTray(tray, "MatchTrayA", 0, backA, frontA, particlesA);
    // The second tray waits 5 units to the right, close to the side of a 9:16 view at about 5.06.
    // Its parts must go into the fields ending in Next; crossing the sets would pair one tray's
    // transform with the other's sprites.
    stack->matchBaseMeshNext = BuildMatchTray(tray, "MatchTrayB", 5, backB, frontB, particlesB);
    stack->matchBaseSpriteRenderer = backA;
    stack->matchBaseSpriteRendererFront = frontA;
    stack->particleTrayMain = particlesA;
    stack->matchBaseSpriteRendererNext = backB;
    stack->matchBaseSpriteRendererFrontNext = frontB;
    stack->particleTrayMainNext = particlesB;
    // The three lists are filled in step, so index i means the same colour in each.
    for (int i = 0; i < PlayableColorCount; ++i) {
        stack->traySprite.push_back(Engine::Sprite::From(GameArt::Get(GameArt::MatchTrayName(i)), ppu));
        stack->trayFrontSprite.push_back(Engine::Sprite::From(GameArt::Get(GameArt::MatchTrayFrontName(i)), ppu));
        stack->particleColor.push_back(GameArt::CoinColor(i));
    }
    return stack;
}

// On the HUD, so it dims with the HUD under a lesson and never takes a tap.
void BuildNextTrayLabel(Engine::UI::Canvas& hud, StackController& stack) {
    Engine::UI::Text* text = PanelKit::Label(hud.transform(), "NextTrayLabel", UI::NextTrayLabel::Text, 40, {0, 0},
                                             {220, 60}, Color::Hex(0xdfe6f5), Color::Hex(0x0c1430), 3);
    // Label switches best fit on; here the text keeps its size of 40.
    text->resizeTextForBestFit = false;
    text->raycastTarget = false;
    auto* label = text->gameObject().AddComponent<UI::NextTrayLabel>();
    label->label = text;
    // Reads the trays BuildTray stored in the controller, so the tray has to exist before the
    // label.
    label->trays = {stack.matchBaseMesh->gameObject().GetComponent<MatchTrayLook>(),
                    stack.matchBaseMeshNext->gameObject().GetComponent<MatchTrayLook>()};
    Utils::SetLayerRecursively(text->gameObject(), Layers::UI);
    // Only the text is switched off. The object and its NextTrayLabel stay active.
    text->SetEnabled(false);
}

}  // namespace

// Scales the art so that one slot's width in pixels covers exactly one step of the stack. A pitch
// of 90 and a spacing of 0.75, for instance, would give 120 pixels per unit. Changing either
// constant rescales all tray art built here.
float PuzzleScene::TrayPixelsPerUnit() {
    return static_cast<float>(GameArt::SlotPitch) / StackController::StackSpacing;
}

// The cameras and the highlight controller must exist before the lessons, which take both, and the
// tray and HUD before the label that joins them. The game controller is added last, when the
// objects it plays with are in place.
void PuzzleScene::Build(Engine::Scene&) {
    const PuzzleCameras::Cameras cameras = PuzzleCameras::Build(nullptr);
    PuzzleCameras::BuildBorder(nullptr);
    BuildBackdrop();
    BuildFunnelArt();

    auto* controllers = GameObject::Create("Controllers");
    BoosterSetup::Build(*controllers, nullptr);
    controllers->AddComponent<MoveRecorderController>();
    ObstacleSetup::AssignTemplates(*controllers->AddComponent<ObstacleController>());
    auto* highlight = controllers->AddComponent<HighlightOverlayController>();
    SoundSetup::CreateSoundController(&controllers->transform());

    StackController* stack = BuildTray();
    const HudScene::Hud hud = HudScene::BuildHud(nullptr);
    BuildNextTrayLabel(*hud.hudCanvas, *stack);
    BoosterPopupSetup::Build(nullptr);
    LessonSetup::Build(*cameras.mainCamera, *highlight);

    // The point the shuffle throws the heap towards, below the tray.
    GameObject* pit = GameObject::Create("ShufflePit");
    // The view's lower edge is at y = -8.5 in 9:16, so the pit lies just outside it.
    pit->transform().SetPosition({0, -9, 0});
    controllers->AddComponent<ShuffleController>()->shufflePitPoint = pit;

    auto* board = GameObject::Create("Board");
    auto* game = board->AddComponent<GameController>();
    game->groupTemplates = GroupTemplate::All();
    game->group2 = GroupTemplate::For(2);
    game->group3 = GroupTemplate::For(3);
}

// Every section is written even without a running game: with no controllers the lists are empty,
// the level is 0 and the flags are false, so a reader can rely on the keys.
void PuzzleScene::WriteState(nlohmann::json& out) {
    GameController* gc = GameController::Instance();
    StackController* stack = StackController::Instance();
    // Piles list raw coins, the tray handles: both read the same.
    auto names = [](const auto& coins) {
        nlohmann::json a = nlohmann::json::array();
        // Empty entries are skipped, so a list may be shorter than its container and an index in
        // it need not be a slot number.
        for (const auto& c : coins)
            if (c) a.push_back(std::string(ColorTypeName(c->Color())));
        return a;
    };

    out["level"] = gc ? gc->CurrentLevel : 0;
    out["isGameStarted"] = gc && gc->IsGameStarted();
    nlohmann::json live = nlohmann::json::object();
    // The counts are static in Coin and need no controller. A colour with no coins is listed too,
    // with its count.
    for (int c = 0; c < CountedColorCount; ++c)
        live[std::string(ColorTypeName(static_cast<ColorType>(c)))] = Coin::GetCount(static_cast<ColorType>(c));
    out["liveCounts"] = live;
    nlohmann::json queue = nlohmann::json::array();
    if (gc)
        for (ColorType c : gc->ColorsReachedEightQueue) queue.push_back(std::string(ColorTypeName(c)));
    out["colorQueue"] = queue;

    // Inactive groups are included and told apart by "active", which is the group's own switch and
    // ignores its parents. Groups are searched only below the game controller's object.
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

    // Without a stack controller this stays an empty object, written as {}.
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
    // The panel's name comes from the HUD's controller when there is one, and otherwise from the
    // result panel the game controller shows, or None without either.
    out["flags"] = {{"isTriggerWin", gc && gc->IsTriggerWin()},
                    {"isTriggerLose", gc && gc->IsTriggerLose()},
                    {"attemptNum", GameController::AttemptNum},
                    {"panel", InGameUIController::Instance() ? HudPanelName(InGameUIController::ShowingPanel())
                                                         : ResultPanelName(gc ? gc->ShownPanel() : ResultPanel::None)}};
}

}  // namespace Mintfall
