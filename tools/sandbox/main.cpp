// An engine testbed: a few dozen compound coin piles fall into a funnel under
// an orthographic camera, with a strip of screen UI below (a button that drops
// more piles, a text, a slider for the game speed and a fill bar of the piles
// at rest) and a coin counter above, into which a reward button flies coins.
// Windowed by default; --headless --frames N --screenshot FILE for a run
// without a display, --reward N --reward-frame F to fly a reward by itself.
#include "engine/Camera.h"
#include "engine/CircleCollider2D.h"
#include "engine/Display.h"
#include "engine/EdgeCollider2D.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PhysicsWorld2D.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Rigidbody2D.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/art/GameArt.h"
#include "services/CurrencyEffectManager.h"
#include "services/ui/PanelCurrency.h"

#include <CLI/CLI.hpp>
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Engine;
using Mintfall::GameArt;

namespace {

constexpr float CoinRadius = 0.3f;
constexpr float CoinThickness = 0.08f;

/// Keeps the design area of 10 x 10 world units in view on any window shape.
class FitCamera : public Component {
public:
    Vector2 viewSize{10, 10};
    void Awake() override { Apply(); }
    // Repeated each frame, so a window resized while running is fitted again.
    void LateUpdate() override { Apply(); }
    // Sets the camera's half height from the window's proportions. Without a Camera on the same
    // object it does nothing.
    void Apply() {
        auto* cam = GetComponent<Camera>();
        if (!cam) return;
        const float aspect = cam->aspect();
        // orthographicSize is half the visible height. In a window half as wide as high, 0.5 * 10
        // / 0.5 = 10 shows 20 units of height and just the needed 10 of width. In one twice as
        // wide as high, 5 shows 10 by 20.
        cam->orthographicSize = aspect < viewSize.x / viewSize.y ? 0.5f * viewSize.x / aspect : 0.5f * viewSize.y;
    }
};

/// The coin balance of the sandbox, counted up by the currency effect.
class CoinCounter : public Oriel::UI::PanelCurrency {
public:
    // Has to match the id of the entry BuildCurrency adds to the effect's currencies.
    std::string Id() const override { return "coin"; }
    int64_t GetCurrentValue() const override { return balance; }
    // The true balance. Reward raises it at once, before the flight of coins begins.
    int64_t balance = 1250;
};

/// Holds an object at one world rotation and at a fixed world offset from its
/// parent, the way a coin keeps its face to the player while its pile tumbles.
class HoldUpright : public Component {
public:
    // In world axes and units. Children that leave it unset sit right on their parent.
    Vector3 offset;
    void LateUpdate() override {
        Transform& t = transform();
        // Added to the parent's world position and not set as a local one, because a local offset
        // would turn with the pile and the shadow would circle the coin.
        if (Transform* p = t.parent()) t.SetPosition(p->position() + offset);
        t.SetRotation(Quaternion::Identity());
    }
};

// Returns the mesh for a colour, built on first use and then shared by all coins of that colour.
// colour indexes the vector directly, so it must lie between 0 and PlayableColorCount - 1.
std::shared_ptr<Mesh> CoinMesh(int colour) {
    static std::vector<std::shared_ptr<Mesh>> meshes(GameArt::PlayableColorCount);
    auto& m = meshes[colour];
    if (!m) m = Mesh::Cylinder(CoinRadius, CoinThickness, 28, GameArt::Get(GameArt::CoinFaceName(colour)),
                               GameArt::RimColor(colour));
    return m;
}

// Builds the scene and holds what the per-frame code needs from it. The button handlers capture
// this and the driver keeps a pointer, so the object must stay at one address for as long as
// frames run. Scene objects are held through Ref and tested for null before use.
struct Sandbox {
    // Counts every pile ever made and does not go down; DropPiles takes each pile's depth from it.
    int pilesMade = 0;
    // One entry per pile, through its body. Refresh skips entries whose body is gone but leaves
    // them in the list.
    std::vector<Ref<Rigidbody2D>> piles;
    Ref<UI::Text> status;
    Ref<UI::Image> restBar;
    Ref<ParticleSystem> dropBurst;
    Ref<CoinCounter> coins;
    Ref<Oriel::CurrencyEffectOverlay> effects;
    Ref<UI::RectTransform> rewardButton;

    /// Adds to the balance and flies the amount from the reward button to the counter.
    void Reward(int amount) {
        auto* counter = coins.get();
        auto* fx = effects.get();
        auto* from = rewardButton.get();
        // Checked before the balance changes, so a missing piece means no reward at all and not
        // one without its flight.
        if (!counter || !fx || !from) return;
        counter->balance += amount;
        const auto corners = from->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button:
        // (800, 100) and (1060, 230) give (930, 165).
        const Vector3 at = (corners[0] + corners[2]) * 0.5f;
        Oriel::CurrencySpawnOptions options;
        options.information = "Reward!";
        options.positionModifier = Vector2{0, 90};
        options.color = Color::Hex(0xffd75e);
        // The overlay has a canvas of its own, so the screen point is first converted to that
        // canvas's coordinates.
        fx->SpawnCurrency(amount, fx->ScreenToLocal({at.x, at.y}), counter, true, options);
    }

    // Makes one pile as a compound body: a single Rigidbody2D on the parent and a circle collider
    // on each coin below it, so the coins move as one piece. z sets the depth of the whole pile.
    void MakePile(Vector2 at, float z) {
        auto* pile = GameObject::Create("pile");
        pile->transform().SetPosition({at.x, at.y, z});
        pile->transform().SetEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
        auto* body = pile->AddComponent<Rigidbody2D>();
        const int coins = Random::Range(3, 7);
        // Coins of a pile touch: a ring around a centre coin.
        for (int i = 0; i < coins; ++i) {
            Vector2 local{};
            if (i > 0) {
                // The ring shares a full turn among all coins but the centre one. With 5 coins,
                // the other four sit at 0, 90, 180 and 270 degrees. The division is reached only
                // for i > 0, so coins is at least 2 and the divisor at least 1.
                const float a = 2 * Pi * static_cast<float>(i - 1) / static_cast<float>(coins - 1);
                // The distance is 2 * 0.3 * 0.95 = 0.57, a little under the coin's diameter of
                // 0.6, so ring coins overlap the centre coin slightly and leave no gap.
                local = {std::cos(a) * 2 * CoinRadius * 0.95f, std::sin(a) * 2 * CoinRadius * 0.95f};
            }
            auto* coin = GameObject::Create("coin", &pile->transform());
            // Each coin lies a little nearer to the camera than the one before, which settles
            // which of two overlapping coins is in front.
            coin->transform().SetLocalPosition({local.x, local.y, -0.002f * static_cast<float>(i)});
            // Each coin carries one collider, and Refresh relies on that when it counts coins by a
            // body's attached colliders.
            coin->AddComponent<CircleCollider2D>()->SetRadius(CoinRadius);

            // Used as an index in CoinMesh, so it has to stay below PlayableColorCount.
            const int colour = Random::Range(0, GameArt::PlayableColorCount);
            auto* shadow = GameObject::Create("shadow", &coin->transform());
            auto* hold = shadow->AddComponent<HoldUpright>();
            // Slightly to the right, down and away from the camera, which looks along positive z
            // from z = -10.
            hold->offset = {0.05f, -0.07f, 0.05f};
            auto* sr = shadow->AddComponent<SpriteRenderer>();
            const auto shadowImage = GameArt::Get("coin_shadow");
            // The second argument is pixels per unit. Dividing the width by 2.3 * 0.3 = 0.69 makes
            // the shadow 0.69 units wide whatever the picture's size, so it shows around a coin of
            // 0.6.
            sr->sprite = Sprite::From(shadowImage, shadowImage->width / (2.3f * CoinRadius));
            sr->sortingOrder = -1;

            auto* mesh = GameObject::Create("mesh", &coin->transform());
            // No offset here: the mesh stays at the coin's centre and only its rotation is held.
            mesh->AddComponent<HoldUpright>();
            mesh->AddComponent<MeshRenderer>()->mesh = CoinMesh(colour);
        }
        piles.emplace_back(body);
        ++pilesMade;
    }

    // Drops count piles at random x between the funnel's sides, each starting 0.9 higher than the
    // last: 8 piles from height 10 start at 10 to 16.3. The burst of sparks plays even for a count
    // of 0.
    void DropPiles(int count, float fromHeight) {
        for (int i = 0; i < count; ++i) {
            const float x = Random::Range(-2.6f, 2.6f);
            const float y = fromHeight + static_cast<float>(i) * 0.9f;
            // Each new pile goes 0.02 nearer to the camera, more than the 0.002 steps within a
            // pile add up to, so the coins of two piles do not interleave in depth. The modulo
            // starts over after 200 piles, which keeps z between 0 and -3.98, well short of the
            // camera at -10.
            MakePile({x, y}, -0.02f * static_cast<float>(pilesMade % 200));
        }
        if (auto* fx = dropBurst.get()) fx->Play();
    }

    // Builds a wall along a line of points. One edge collider follows the whole line and does the
    // physics; the bars carry a mesh and no collider, so they are there just to be seen.
    void Wall(std::vector<Vector2> points) {
        auto* wall = GameObject::Create("wall");
        wall->AddComponent<EdgeCollider2D>()->SetPoints(points);
        // One bar of box mesh along every segment, tipped back to show its top.
        static const auto bar = [] {
            auto img = std::make_shared<Engine::Image>(64, 16);
            Painter p(*img);
            p.FillRoundedRect({0, 0, 64, 16}, 4,
                              Paint::Linear({0, 0}, {0, 16}, {{0, Color::Hex(0x8fa3c0)}, {1, Color::Hex(0x4d5d78)}}));
            return img;
        }();
        // Neighbouring points form a segment, so six points give five bars. Writing i + 1 on the
        // left avoids size() - 1, which would wrap to a huge number for an empty list.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector2 a = points[i], b = points[i + 1];
            const Vector2 d = b - a;
            auto* seg = GameObject::Create("bar", &wall->transform());
            seg->transform().SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, 0.1f});
            // The right-hand rotation applies first: the bar is tipped about its own long axis and
            // then turned in the plane to the segment's direction. From (-4.6, 2.2) to (-1.5,
            // -2.6), d is (3.1, -4.8), which gives about -57 degrees.
            seg->transform().SetRotation(Quaternion::AngleAxis(std::atan2(d.y, d.x) * Rad2Deg, {0, 0, 1}) *
                                         Quaternion::AngleAxis(-25, {1, 0, 0}));
            // The extra 0.2 lets a bar reach 0.1 past each end, so bars that meet at an angle
            // overlap instead of leaving a notch. The segment above, 5.71 long, gets a bar of
            // 5.91.
            seg->AddComponent<MeshRenderer>()->mesh = Mesh::Box({d.Magnitude() + 0.2f, 0.22f, 0.5f}, bar);
        }
    }

    // Sets up the camera, the glow behind the board, the funnel and the spark burst that DropPiles
    // triggers.
    void BuildBoard() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform().SetPosition({0, 1.2f, -10});
        auto* cam = camGo->AddComponent<Camera>();
        cam->backgroundColor = Color::Hex(0x223047);
        // Added after the Camera, which FitCamera looks up on the same object.
        camGo->AddComponent<FitCamera>();

        // A soft glow behind the board.
        auto glow = std::make_shared<Engine::Image>(256, 256);
        // The outermost stop is the camera's background colour with no opacity, so the glow fades
        // out without a visible edge.
        Painter(*glow).FillCircle({128, 128}, 128,
                                  Paint::Radial({128, 128}, 128,
                                                {{0, Color::Hex(0x3b5378)}, {0.7f, Color::Hex(0x2b3d5a)},
                                                 {1, Color::Hex(0x223047, 0)}}));
        auto* back = GameObject::Create("glow");
        back->transform().SetPosition({0, 1.5f, 20});
        auto* bg = back->AddComponent<SpriteRenderer>();
        // 256 / 12 pixels per unit make the 256 pixel picture 12 units wide, more than the 10 of
        // the design area.
        bg->sprite = Sprite::From(glow, 256 / 12.0f);
        bg->sortingOrder = -10;

        // From the top left round to the top right: straight sides at x = -4.6 and 4.6 down to
        // 2.2, slopes to a floor 3 units wide at -2.6, and an open top at 9 for the falling piles.
        Wall({{-4.6f, 9}, {-4.6f, 2.2f}, {-1.5f, -2.6f}, {1.5f, -2.6f}, {4.6f, 2.2f}, {4.6f, 9}});

        auto* fx = GameObject::Create("drop sparks");
        fx->transform().SetPosition({0, 7.5f, -1});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->bursts = {{0, 40}};
        ps->startSpeed = {1.5f, 4};
        ps->startSize = {0.12f, 0.3f};
        ps->startLifetime = {0.6f, 1.2f};
        ps->gravityModifier = 0.3f;
        ps->startColor = Color::Hex(0xffd75e);
        // A fixed seed makes the sparks fly the same way from run to run.
        ps->randomSeed = 11;
        dropBurst = ps;
    }

    // Makes a UI child and places it. size is added to the span between the anchors: with both
    // anchors on one point it is the full size, and with anchors apart it widens or shrinks the
    // stretched rectangle.
    static UI::RectTransform* Rect(Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 pivot, Vector2 position, Vector2 size) {
        auto* go = GameObject::Create(name, &parent);
        auto* rt = go->AddComponent<UI::RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    static UI::Text* Label(Transform& parent, const char* name, const std::string& text, int size, Vector2 anchor,
                           Vector2 pivot, Vector2 position, Vector2 box, UI::TextAnchor align) {
        auto* t = Rect(parent, name, anchor, anchor, pivot, position, box)->gameObject().AddComponent<UI::Text>();
        t->text = text;
        t->fontSize = size;
        t->color = Color::White();
        t->alignment = align;
        t->outlineWidth = 2;
        t->outlineColor = {0, 0, 0, 0.45f};
        // Lets a click on the text pass through to the button it lies on.
        t->raycastTarget = false;
        return t;
    }

    // Builds the screen canvas with its strip of controls, then hands over to BuildCurrency. The
    // sizes are in units of the 1080 x 1920 reference resolution, which the scaler fits to the
    // real screen.
    void BuildInterface() {
        auto* canvasGo = GameObject::Create("Canvas");
        canvasGo->AddComponent<UI::RectTransform>();
        canvasGo->AddComponent<UI::CanvasScaler>()->referenceResolution = {1080, 1920};
        canvasGo->AddComponent<UI::Canvas>();
        Transform& root = canvasGo->transform();

        // The anchors span the bottom edge, so a width of 0 means exactly as wide as the canvas,
        // and 300 is the height.
        auto* strip = Rect(root, "strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300});
        auto* stripImage = strip->gameObject().AddComponent<UI::Image>();
        stripImage->color = Color::Hex(0x121a28, 0.88f);
        Transform& s = strip->transform();

        // Button: drops more piles.
        auto* buttonRect = Rect(s, "drop", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 10}, {300, 130});
        auto* buttonImage = buttonRect->gameObject().AddComponent<UI::Image>();
        buttonImage->sprite = Sprite::From(GameArt::Get("button_green"));
        buttonImage->type = UI::Image::Type::Sliced;
        auto* button = buttonRect->gameObject().AddComponent<UI::Button>();
        button->targetGraphic = buttonImage;
        // Height 10 is above the walls' top edge at 9, so the new piles come in through the
        // opening.
        button->onClick.Add([this] { DropPiles(8, 10); });
        Label(buttonRect->transform(), "label", "Drop 8", 46, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {300, 130},
              UI::TextAnchor::MiddleCenter);

        // Starts empty; Refresh writes the counts into it each frame.
        status = Label(s, "status", "", 40, {0, 1}, {0, 1}, {380, -40}, {660, 60}, UI::TextAnchor::UpperLeft);

        // Fill bar: the share of piles at rest.
        auto* barBack = Rect(s, "rest back", {0, 1}, {0, 1}, {0, 1}, {380, -110}, {660, 30});
        barBack->gameObject().AddComponent<UI::Image>()->color = Color::Hex(0x000000, 0.45f);
        // Stretched over its parent and 6 smaller both ways, which leaves a rim of 3 on every
        // side: 654 x 24 inside 660 x 30.
        auto* bar = Rect(barBack->transform(), "rest fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6, -6});
        auto* fill = bar->gameObject().AddComponent<UI::Image>();
        fill->color = Color::Hex(0x6fdc8c);
        fill->type = UI::Image::Type::Filled;
        fill->fillMethod = UI::Image::FillMethod::Horizontal;
        fill->fillAmount = 0;
        restBar = fill;

        // Slider: game speed.
        auto* sliderRect = Rect(s, "speed", {0, 1}, {0, 1}, {0, 1}, {380, -185}, {520, 40});
        auto* sliderBack = sliderRect->gameObject().AddComponent<UI::Image>();
        sliderBack->color = Color::Hex(0x000000, 0.45f);
        auto* fillArea = Rect(sliderRect->transform(), "fill", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fillArea->gameObject().AddComponent<UI::Image>()->color = Color::Hex(0x5fa8ff);
        auto* handle = Rect(sliderRect->transform(), "handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                            {56, 56});
        auto* handleImage = handle->gameObject().AddComponent<UI::Image>();
        // Drawn once and kept: a faint dark circle four pixels lower serves as the shadow of the
        // disc painted over it.
        static const auto knob = [] {
            auto img = std::make_shared<Engine::Image>(64, 64);
            Painter p(*img);
            p.FillCircle({32, 35}, 27, Color{0, 0, 0, 0.35f});
            p.FillShadedDisc({32, 31}, 26, Color::Hex(0xe8eef7));
            return img;
        }();
        handleImage->sprite = Sprite::From(knob);
        auto* slider = sliderRect->gameObject().AddComponent<UI::Slider>();
        slider->minValue = 0.25f;
        // With 0.25 as the lower end, the slider can slow the game but not bring it to a stop.
        slider->maxValue = 2;
        slider->fillRect = fillArea;
        slider->handleRect = handle;
        // Starts at normal speed, (1 - 0.25) / (2 - 0.25) or about 43 % of the way along. No event
        // is raised, so building the interface leaves the time scale alone.
        slider->SetValueWithoutNotify(1);
        slider->onValueChanged.Add([](float v) { Time::SetTimeScale(v); });
        Label(s, "speed label", "Speed", 34, {0, 1}, {0, 1}, {930, -180}, {120, 50}, UI::TextAnchor::MiddleLeft);

        BuildCurrency(root, s);
    }

    // A recipe and not an object: the function builds a new icon under the given parent each time
    // it is called. Badge and Information work the same way.
    static Prefab CoinIcon() {
        return {"coin icon", [](Transform* parent) {
                    auto* go = GameObject::Create("coin icon", parent);
                    go->AddComponent<UI::RectTransform>()->SetSizeDelta({84, 84});
                    go->AddComponent<UI::Image>()->sprite = Sprite::From(GameArt::Get("icon_coin"));
                    return go;
                }};
    }
    static Prefab Badge() {
        return {"badge", [](Transform* parent) {
                    auto* go = GameObject::Create("badge", parent);
                    go->AddComponent<UI::RectTransform>()->SetSizeDelta({220, 90});
                    go->AddComponent<UI::CanvasGroup>();
                    Label(go->transform(), "amount", "", 64, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {220, 90},
                          UI::TextAnchor::MiddleCenter)->bold = true;
                    return go;
                }};
    }
    static Prefab Information() {
        return {"information", [](Transform* parent) {
                    auto* go = GameObject::Create("information", parent);
                    auto* rt = go->AddComponent<UI::RectTransform>();
                    rt->SetSizeDelta({360, 60});
                    // Set 70 units above its anchor point, clear of whatever is drawn at that
                    // point.
                    rt->SetAnchoredPosition({0, 70});
                    Label(go->transform(), "text", "", 44, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 60},
                          UI::TextAnchor::MiddleCenter);
                    return go;
                }};
    }

    // Adds the balance counter to root and the reward button to strip, then sets up the overlay
    // the coins fly on. It fills coins, rewardButton and effects, and Reward does nothing until
    // all three are there.
    void BuildCurrency(Transform& root, Transform& strip) {
        // The counter: a dark pill with the coin icon and the balance, top right.
        auto* pill = Rect(root, "coins", {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {330, 96});
        pill->gameObject().AddComponent<UI::Image>()->color = Color::Hex(0x121a28, 0.85f);
        auto* icon = Rect(pill->transform(), "icon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {80, 80});
        icon->gameObject().AddComponent<UI::Image>()->sprite = Sprite::From(GameArt::Get("icon_coin"));
        auto* counter = pill->gameObject().AddComponent<CoinCounter>();
        counter->valueText = Label(pill->transform(), "value", "", 52, {1, 0.5f}, {1, 0.5f}, {-24, 2}, {220, 80},
                                   UI::TextAnchor::MiddleRight);
        counter->marker = icon;
        coins = counter;

        auto* buttonRect = Rect(strip, "reward", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 10}, {260, 130});
        auto* buttonImage = buttonRect->gameObject().AddComponent<UI::Image>();
        buttonImage->sprite = Sprite::From(GameArt::Get("button_green"));
        buttonImage->type = UI::Image::Type::Sliced;
        auto* button = buttonRect->gameObject().AddComponent<UI::Button>();
        button->targetGraphic = buttonImage;
        button->onClick.Add([this] { Reward(37); });
        Label(buttonRect->transform(), "label", "+37", 46, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {260, 130},
              UI::TextAnchor::MiddleCenter);
        rewardButton = buttonRect;

        // The effect draws on its own overlay, above everything else.
        auto* fxGo = GameObject::Create("CurrencyEffect");
        fxGo->AddComponent<UI::RectTransform>();
        // The same reference resolution as the main canvas, so that icons and texts on the overlay
        // have the same scale as the counter they fly to.
        fxGo->AddComponent<UI::CanvasScaler>()->referenceResolution = {1080, 1920};
        fxGo->AddComponent<UI::Canvas>()->sortingOrder = 50;
        auto* fx = fxGo->AddComponent<Oriel::CurrencyEffectOverlay>();
        // The id ties this entry to CoinCounter::Id(). The three recipes follow in the order icon,
        // information, badge.
        fx->currencies().push_back({"coin", CoinIcon(), Information(), Badge(), {}, {}});
        effects = fx;
    }

    // Recounts everything from the bodies still alive and writes the status text and the fill bar,
    // so no running totals have to be kept in step.
    void Refresh() {
        // The local coins is a plain number and hides the member of the same name, which is the
        // counter on screen.
        int resting = 0, alive = 0, coins = 0;
        for (auto& p : piles) {
            Rigidbody2D* b = p.get();
            if (!b) continue;
            ++alive;
            coins += static_cast<int>(b->attachedColliders().size());
            // A pile also counts as resting when it barely moves, without waiting for the physics
            // to put it to sleep. Only the linear speed is tested, not the spin.
            if (b->IsSleeping() || b->linearVelocity().Magnitude() < 0.05f) ++resting;
        }
        if (auto* t = status.get())
            t->text = std::to_string(alive) + " piles, " + std::to_string(coins) + " coins";
        // With 9 of 36 piles at rest the bar is a quarter full. With no piles left it is set to 0,
        // which avoids dividing by zero.
        if (auto* f = restBar.get()) f->fillAmount = alive ? static_cast<float>(resting) / alive : 0;
    }
};

/// Runs the sandbox's per-frame bookkeeping from inside the frame loop.
class SandboxDriver : public Component {
public:
    // Not owned. main sets it right after creating the component, and until then Update does
    // nothing.
    Sandbox* sandbox = nullptr;
    int rewardAmount = 0;
    int rewardFrame = -1;
    void Update() override {
        if (!sandbox) return;
        sandbox->Refresh();
        // Compared for equality, so the reward goes off once, in that frame, and not at all if the
        // run ends earlier. An amount of 0 turns it off.
        if (rewardAmount != 0 && Time::frameCount() == rewardFrame) sandbox->Reward(rewardAmount);
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Mintfall engine sandbox: coin piles in a funnel, with a strip of screen UI."};
    bool headless = false, fullscreen = false;
    int frames = 0, piles = 36, reward = 0, rewardFrame = 30;
    long long seed = 7;
    std::string screenshot;
    app.add_flag("--headless", headless, "Run without a window on the simulated clock");
    app.add_flag("--fullscreen", fullscreen, "Cover the desktop");
    app.add_option("--frames", frames, "Stop after this many frames (headless default 240)")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    app.add_option("--piles", piles, "Piles dropped at the start")->check(CLI::Range(0, 500));
    app.add_option("--seed", seed, "Seed of the random source")->check(CLI::NonNegativeNumber);
    app.add_option("--reward", reward, "Fly this many coins into the counter by itself")->check(CLI::Range(-1000000, 1000000));
    app.add_option("--reward-frame", rewardFrame, "Frame of that reward (default 30)")->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);
    // Without a window there is nobody to close it, so a headless run gets an end of its own. In a
    // window, 0 means running until the player quits.
    if (headless && frames == 0) frames = 240;

    std::string error;
    auto display = Display::Open({.headless = headless, .fullscreen = fullscreen}, &error);
    if (!display) {
        std::fprintf(stderr, "%s\n", Display::FailureMessage(error).c_str());
        return 1;
    }
    // Seeded before the scene is built, because the piles' places, turns, sizes and colours are
    // all drawn from Random.
    Random::InitState(static_cast<uint64_t>(seed));

    std::unique_ptr<Clock> clock;
    // The simulated clock frees a headless run from real time; a window needs the real one to run
    // at natural speed.
    if (headless)
        clock = std::make_unique<SimulatedClock>();
    else
        clock = std::make_unique<RealClock>();
    int result = 0;
    {
        // The display is declared outside this block, so it is still there when the Runtime, with
        // the Renderer that draws to it, is torn down at the end.
        Runtime rt(std::move(clock));
        InputSystem::Options inputOptions;
        inputOptions.pumpSdlEvents = !headless;
        auto& input = rt.AddSystem<InputSystem>(inputOptions);
        // The check covers a run without a window, where there is none to pass on.
        if (display->window()) input.SetWindow(display->window());
        UI::EventSystem::Ensure();
        rt.AddSystem<PhysicsWorld2D>();
        auto& renderer = rt.AddSystem<Renderer>(*display);

        // Must live as long as frames are stepped, since the driver and the button handlers point
        // to it. All of rt.Step() happens inside this block.
        Sandbox sandbox;
        sandbox.BuildBoard();
        sandbox.BuildInterface();
        // Comes after BuildBoard, which sets the burst that DropPiles plays. These piles start at
        // height 4, already between the walls, and stack upwards from there.
        sandbox.DropPiles(piles, 4);
        auto* driver = GameObject::Create("driver")->AddComponent<SandboxDriver>();
        driver->sandbox = &sandbox;
        driver->rewardAmount = reward;
        driver->rewardFrame = rewardFrame;

        // Ends at the frame limit, if there is one, or as soon as either the runtime or the input
        // asks to quit.
        for (int frame = 0; (frames == 0 || frame < frames) && !rt.QuitRequested() && !Input::quitRequested(); ++frame)
            rt.Step();
        // Taken after the last step and while the renderer still exists. A failed write shows only
        // in the exit status, which becomes 1.
        if (!screenshot.empty() && !renderer.SaveScreenshot(screenshot)) result = 1;
    }
    return result;
}
