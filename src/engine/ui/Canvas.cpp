/*
 * Lays out trees of UI elements, draws them, adds their look to a digest and finds what lies under
 * a point. A listed canvas has its own screen pass when it is a root or overrides sorting; other
 * nested canvases are covered by an ancestor's walk. The pass calls Draw or AddVisualState, which
 * both update the layout and then go through the tree with Walk. Raycast uses the same walk
 * without a layout step, so it sees the positions left by the last layout.
 */
#include "engine/ui/Canvas.h"

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/VisualHash.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace Engine::UI {

namespace {

RectTransform& RectOf(GameObject& go) {
    if (auto* r = go.GetComponent<RectTransform>()) return *r;
    return *go.AddComponent<RectTransform>();
}

// A disabled canvas counts as absent, so a canvas whose canvas ancestors are all disabled acts as
// a root.
Canvas* EnabledCanvas(const GameObject& go) {
    auto* c = go.GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

bool HasOwnPass(const Canvas& c) { return c.isRootCanvas() || c.overrideSorting; }

}  // namespace

std::vector<Canvas*>& Canvas::Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry(); }

Canvas::Canvas() {
    // The callbacks capture this and the renderer is given the address of pass_, so the canvas
    // must stay at one address and remove its pass before it dies.
    pass_.draw = [this](Graphics& g) { Draw(g); };
    pass_.hash = [this](VisualHash& h) { AddVisualState(h); };
}

// A runtime torn down destroys its objects without disabling them first.
Canvas::~Canvas() { Unlist(); }

void Canvas::Awake() {
    RectOf(gameObject());
    EventSystem::Ensure();
}

void Canvas::OnEnable() {
    // The flag prevents a second entry, and must be set before RefreshPass, which registers a pass
    // only for a listed canvas.
    if (!listed_) Registry().push_back(this);
    listed_ = true;
    RefreshPass();
    // Elements made right after the canvas lay out against its true size.
    if (isRootCanvas()) UpdateLayout();
}

void Canvas::OnDisable() { Unlist(); }

// Each flag guards its own removal, so the destructor can repeat this after OnDisable without
// effect.
void Canvas::Unlist() {
    if (listed_) std::erase(Registry(), this);
    listed_ = false;
    if (passRegistered_) Renderer::RemoveScreenPass(&pass_);
    passRegistered_ = false;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (EnabledCanvas(t->gameObject())) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The climb does not stop at the first match: the last enabled canvas found is the topmost.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = EnabledCanvas(t->gameObject())) root = c;
    return root;
}

// The root's mode and camera decide for the whole tree; a nested canvas's own settings are not
// read. Null means the canvas is measured in screen pixels.
const Camera* Canvas::renderCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    return root->worldCamera.get();
}

Rect Canvas::pixelRect() const {
    if (const Camera* cam = renderCamera()) return cam->pixelRect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    Rect r = pixelRect();
    return scaler->ScaleFor({r.width, r.height});
}

float Canvas::referencePixelsPerUnit() const {
    auto* scaler = rootCanvas()->GetComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->referencePixelsPerUnit : 100.0f;
}

// Starts at this canvas and climbs to the nearest one with its own pass, since that pass decides
// when the graphics here are drawn.
int Canvas::renderSortingOrder() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = EnabledCanvas(t->gameObject()); c && HasOwnPass(*c)) return c->sortingOrder;
    return sortingOrder;
}

// Without a camera SizeRoot places the root in pixels, so world coordinates already are screen
// coordinates.
Vector2 Canvas::WorldToScreenPoint(Vector3 world) const {
    if (const Camera* cam = renderCamera()) return cam->WorldToScreenPoint(world).xy();
    return world.xy();
}

// Camera and order are copied on each call, so changes to them reach the pass, while the
// renderer's list is touched only when the need for a pass changes.
void Canvas::RefreshPass() {
    const bool want = listed_ && HasOwnPass(*this);
    pass_.camera = renderCamera();
    pass_.sortingOrder = sortingOrder;
    if (want && !passRegistered_) Renderer::AddScreenPass(&pass_);
    if (!want && passRegistered_) Renderer::RemoveScreenPass(&pass_);
    passRegistered_ = want;
}

// The size is divided by the scale factor and the transform multiplies it back. A 1080x1920
// overlay with factor 2 is 540x960 units, scaled by 2 and centred at (540, 960).
void Canvas::SizeRoot() {
    RectTransform& rt = RectOf(gameObject());
    const Rect pr = pixelRect();
    const float s = scaleFactor();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({pr.width / s, pr.height / s});

    Transform& t = transform();
    Vector3 centre{pr.x + pr.width / 2, pr.y + pr.height / 2, 0};
    Quaternion rotation;
    float scale = s;
    if (const Camera* cam = renderCamera()) {
        centre = cam->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
        rotation = cam->transform().rotation();
        // Converts pixels to world units: an orthographicSize of 5 over 1000 pixels is 0.01 units
        // per pixel, so factor 2 gives a scale of 0.02. An empty rectangle skips the division.
        if (pr.height > 0) scale = s * 2 * cam->orthographicSize / pr.height;
    }
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != rotation) t.SetRotation(rotation);
    const Vector3 scale3{scale, scale, scale};
    if (t.localScale() != scale3) t.SetLocalScale(scale3);
    rt.ApplyLayout();
}

// Parents first, each handing its rectangle to its children, so no element
// reads its ancestors' sizes back up the chain.
void Canvas::LayoutTree(const Transform& t, const Rect* parent) {
    GameObject& go = t.gameObject();
    Rect own;
    const Rect* inner = nullptr;
    if (auto* rt = go.GetComponent<RectTransform>()) {
        rt->ApplyLayoutWithin(parent);
        // The row arranges its children before the recursion below reaches them.
        if (auto* row = go.GetComponent<HorizontalLayoutGroup>(); row && row->isActiveAndEnabled()) row->ArrangeChildren();
        own = rt->RectWithin(parent);
        inner = &own;
    }
    // Inactive parts are laid out too, so an element reads its true position
    // the moment it is shown.
    for (Transform* c : t.children()) LayoutTree(*c, inner);
}

// An object without a RectTransform hands null on, so its children get no parent rectangle.
void Canvas::AdoptTree(const Transform& t, const Rect* parent) {
    Rect own;
    const Rect* inner = nullptr;
    if (auto* rt = t.gameObject().GetComponent<RectTransform>()) {
        rt->SyncFromTransformWithin(parent);
        own = rt->RectWithin(parent);
        inner = &own;
    }
    for (Transform* c : t.children()) AdoptTree(*c, inner);
}

std::optional<Rect> Canvas::ParentRect() const {
    if (RectTransform* p = RectOf(gameObject()).parentRect()) return p->rect();
    return std::nullopt;
}

// Only a root adopts and sizes itself. Adopting must come first, because SizeRoot then overwrites
// the root's position, rotation and scale. The parent rectangle is a local copy that outlives the
// recursive calls using its address.
void Canvas::UpdateLayout() {
    const std::optional<Rect> parent = ParentRect();
    const Rect* p = parent ? &*parent : nullptr;
    if (!isRootCanvas()) {
        LayoutTree(transform(), p);
        return;
    }
    AdoptTree(transform(), p);
    SizeRoot();
    LayoutTree(transform(), p);
}

void Canvas::ForceUpdateCanvases() {
    // A copy keeps the loop valid if the registry changes during an update.
    std::vector<Canvas*> canvases = Registry();
    for (Canvas* c : canvases) {
        c->RefreshPass();
        if (c->isRootCanvas()) c->UpdateLayout();
    }
}

// Sorts by camera position in depth order, then sortingOrder, then place in the renderer's pass
// list.
std::vector<Canvas*> Canvas::CanvasesInDrawOrder() {
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    const auto& passes = Renderer::ScreenPasses();
    using Key = std::tuple<int, int, size_t>;
    std::vector<std::pair<Key, Canvas*>> order;
    const auto& all = Registry();
    for (size_t i = 0; i < all.size(); ++i) {
        Canvas* c = all[i];
        if (!HasOwnPass(*c)) continue;
        int group = std::numeric_limits<int>::max();  // overlays after every camera
        if (const Camera* cam = c->renderCamera()) {
            auto it = std::find(cameras.begin(), cameras.end(), cam);
            if (it == cameras.end()) continue;  // a disabled camera draws nothing
            group = static_cast<int>(it - cameras.begin());
        }
        auto p = std::find(passes.begin(), passes.end(), &c->pass_);
        // A canvas whose pass is not registered sorts behind registered ones of equal order: with
        // 3 passes, registry index 1 gives 4, while the registered ones have 0 to 2.
        size_t registration = p != passes.end() ? static_cast<size_t>(p - passes.begin()) : passes.size() + i;
        order.push_back({Key{group, c->sortingOrder, registration}, c});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& [k, c] : order) out.push_back(c);
    return out;
}

// Visits parents before children, so later graphics lie on top. The group state is passed by value
// and affects an object and its descendants but not its siblings; depth is a reference, so
// numbering runs on through the whole tree.
template <class Visit>
void Canvas::Walk(const Transform& t, GroupState state, int& depth, Visit& visit) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    // The starting canvas is exempt, or one that overrides sorting would end its own walk at once.
    if (&t != &transform())
        if (Canvas* c = EnabledCanvas(go); c && c->overrideSorting) return;  // drawn by its own pass
    // Groups are applied in a loop of their own, so they affect graphics on the same object
    // whatever the component order.
    for (auto& comp : go.components())
        if (auto* g = dynamic_cast<CanvasGroup*>(comp.get()); g && g->isActiveAndEnabled()) state = g->Apply(state);
    for (auto& comp : go.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->isActiveAndEnabled()) visit(*g, state, depth++);
    for (Transform* c : t.children()) Walk(*c, state, depth, visit);
}

void Canvas::Draw(Graphics& graphics) {
    if (!isActiveAndEnabled()) return;
    UpdateLayout();
    const Camera* cam = renderCamera();
    if (cam) {
        Rect pr = cam->pixelRect();
        // The clip counts from the top: on a 1080 high output, a rectangle at y 80 and 500 high
        // starts at 500.
        graphics.SetClip(Rect{pr.x, static_cast<float>(graphics.Height()) - pr.y - pr.height, pr.width, pr.height});
    }
    GroupState start;
    // The walk begins at this canvas, so the effect of groups above it has to be fetched here.
    if (Transform* p = transform().parent()) start = CanvasGroup::StateAt(p->gameObject());
    int depth = 0;
    auto visit = [&](Graphic& g, const GroupState& s, int) {
        if (s.alpha <= 0) return;
        if (auto f = g.rectTransform().screenFrame()) g.Draw(graphics, *f, s.alpha);
    };
    Walk(transform(), start, depth, visit);
    // Lifts the clip so it does not cut off what is drawn next.
    if (cam) graphics.SetClip(std::nullopt);
}

// Skips the same graphics as Draw, so an element that is fully transparent or has no screen frame
// leaves the digest unchanged.
void Canvas::AddVisualState(VisualHash& hash) {
    if (!isActiveAndEnabled()) return;
    // Layout first, as Draw does: a resized parent moves its children.
    UpdateLayout();
    if (const Camera* cam = renderCamera()) hash.Add(cam->pixelRect());
    GroupState start;
    if (Transform* p = transform().parent()) start = CanvasGroup::StateAt(p->gameObject());
    int depth = 0;
    auto visit = [&](Graphic& g, const GroupState& s, int) {
        if (s.alpha <= 0) return;
        auto f = g.rectTransform().screenFrame();
        if (!f) return;
        // The address tells graphics apart, so the digest can be compared only within one run of
        // the program.
        hash.Add(static_cast<const void*>(&g));
        hash.Add(f->origin), hash.Add(f->ex), hash.Add(f->ey);
        hash.Add(g.rectTransform().rect());
        hash.Add(s.alpha);
        hash.Add(g.color), hash.Add(g.stateTint());
        g.AddVisualState(hash);
    };
    Walk(transform(), start, depth, visit);
}

// Hits are appended in walk order, unsorted, with the sorting order and depth a caller needs to
// find the topmost. Alpha is not tested, so a fully transparent graphic can still be hit.
void Canvas::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& hits) {
    if (!isActiveAndEnabled()) return;
    if (const Camera* cam = renderCamera(); cam && !cam->pixelRect().Contains(screenPoint)) return;
    GroupState start;
    if (Transform* p = transform().parent()) start = CanvasGroup::StateAt(p->gameObject());
    const int order = renderSortingOrder();
    int depth = 0;
    auto visit = [&](Graphic& g, const GroupState& s, int d) {
        if (!s.blocksRaycasts || !g.raycastTarget) return;
        auto f = g.rectTransform().screenFrame();
        if (!f || !g.HitTest(*f, screenPoint)) return;
        GameObject& go = g.gameObject();
        hits.push_back(RaycastResult{&go, &g, this, go.layer(), go.tag(), order, d, screenPoint});
    };
    Walk(transform(), start, depth, visit);
}

}  // namespace Engine::UI
