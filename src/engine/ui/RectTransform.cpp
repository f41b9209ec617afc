/*
 * Computes an element's rectangle from anchors, pivot and size, and keeps it in step with the
 * element's Transform in both directions. The shared state is the last anchored position, the
 * reference point it was measured from, and the Transform version and parent seen at the last
 * write. Adopt turns a foreign move of the Transform into a new anchored position, and Write puts
 * the anchored position back into the Transform. Adopt has to come before Write, and before
 * anchors or pivot change, or a direct move would be lost. World and screen queries lay out the
 * ancestors first.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

namespace Engine::UI {

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

namespace {
// The pointer refers into the optional, so that optional must outlive its use; a temporary made in
// a call's argument lasts until the call returns.
const Rect* Or(const std::optional<Rect>& r) { return r ? &*r : nullptr; }
}  // namespace

std::optional<Rect> RectTransform::ParentRectNow() const {
    if (RectTransform* p = parentRect()) return p->rect();
    return std::nullopt;
}

Rect RectTransform::rect() const { return RectWithin(Or(ParentRectNow())); }

// Anchors contribute their share of the parent's size and sizeDelta is added on top. With a parent
// 800 wide, anchors 0.25 to 0.75 and a sizeDelta of 20, the width is 420; a pivot of 0.5 then puts
// x at -210, since the pivot is the local origin.
Rect RectTransform::RectWithin(const Rect* parent) const {
    Vector2 parentSize;
    if (parent) parentSize = {parent->width, parent->height};
    Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect* parent) const {
    // The point between the anchors that the pivot's fraction selects, in the
    // parent's local space. Without a parent rectangle the anchors have
    // nothing to span and the reference is the parent's origin.
    if (!parent) return {};
    Vector2 f{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {parent->x + parent->width * f.x, parent->y + parent->height * f.y};
}

void RectTransform::Adopt(const Rect* parent) const {
    // Before the first write the anchored position is the authority, so whatever the Transform
    // holds is ignored.
    if (!written_) return;
    const Transform& t = transform();
    if (t.version() == writtenVersion_) return;
    Vector3 lp = t.localPosition();
    // Moved to another parent: the local position is relative to that one now.
    if (t.parent() != writtenParent_) reference_ = AnchorReference(parent);
    // For an unchanged parent this subtracts the reference of the last write, not a fresh one, so
    // a parent resized since does not distort the move. Written at 410 with reference 400, then
    // tweened to 450, the anchored position becomes 50.
    anchoredPosition_ = Vector2{lp.x, lp.y} - reference_;
    writtenVersion_ = t.version();
    writtenParent_ = t.parent();
}

void RectTransform::Adopt() const {
    if (!written_ || transform().version() == writtenVersion_) return;
    // Only a new parent needs its rectangle read up the chain.
    if (transform().parent() == writtenParent_) return Adopt(nullptr);
    Adopt(Or(ParentRectNow()));
}

void RectTransform::Write(const Rect* parent) const {
    Transform& t = transform();
    reference_ = AnchorReference(parent);
    Vector2 want = reference_ + anchoredPosition_;
    Vector3 lp = t.localPosition();
    // An element already in place is not written again. Local z is passed through unchanged.
    if (!written_ || lp.x != want.x || lp.y != want.y) t.SetLocalPosition({want.x, want.y, lp.z});
    written_ = true;
    // Read after the write above, so that this class's own change is not later taken for somebody
    // else's move.
    writtenVersion_ = t.version();
    writtenParent_ = t.parent();
}

void RectTransform::Write() const { Write(Or(ParentRectNow())); }

void RectTransform::ApplyLayout() const {
    const std::optional<Rect> parent = ParentRectNow();
    ApplyLayoutWithin(Or(parent));
}

void RectTransform::ApplyLayoutWithin(const Rect* parent) const {
    Adopt(parent);
    Write(parent);
}

Rect RectTransform::LayoutUpwards() const {
    // Root first, each level handing its rectangle down, so the chain is
    // walked once rather than once per level.
    std::optional<Rect> parent;
    if (RectTransform* p = parentRect()) parent = p->LayoutUpwards();
    ApplyLayoutWithin(Or(parent));
    return RectWithin(Or(parent));
}

void RectTransform::ApplyLayoutUpwards() const { LayoutUpwards(); }

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Adopt();
    anchoredPosition_ = v;
    Write();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Adopting first measures a pending move against the old anchors. The anchored position is
    // then kept while the reference shifts, so the element can move: in a parent 200 wide with
    // pivot 0.5, taking anchorMin.x from 0.5 to 0 with anchorMax.x at 0.5 shifts it 50 left.
    Adopt();
    anchorMin_ = v;
    Write();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Adopt();
    anchorMax_ = v;
    Write();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Adopt();
    anchorMin_ = min;
    anchorMax_ = max;
    Write();
}

void RectTransform::SetPivot(Vector2 v) {
    Adopt();
    pivot_ = v;
    Write();
}

Vector2 RectTransform::offsetMin() const {
    Vector2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}

// The opposite corner stays put: the size shrinks by the distance moved and the pivot follows by
// its share. With position 10, size 100 and pivot 0.5, moving the offset from -40 to -20 gives
// size 80 and position 20, so offsetMax is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    SetAnchoredPosition(anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    SetAnchoredPosition(anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y});
}

// Solves RectWithin for sizeDelta: 600 wide in a parent of 800 with anchors 0 to 1 gives -200. No
// Write is needed, because the reference point does not depend on the size.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize;
    if (RectTransform* p = parentRect()) parentSize = {p->rect().width, p->rect().height};
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool horizontal = edge == Edge::Left || edge == Edge::Right;
    bool far = edge == Edge::Right || edge == Edge::Top;
    float a = far ? 1.0f : 0.0f;
    Adopt();
    Vector2 ap = anchoredPosition_;
    if (horizontal) {
        anchorMin_.x = anchorMax_.x = a;
        sizeDelta_.x = size;
        // Positions are measured from the chosen edge to the pivot, hence negative on the far
        // side. Inset 10, size 100 and pivot 0.5 from the right give -60, which leaves the right
        // side at -10.
        ap.x = far ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = a;
        sizeDelta_.y = size;
        ap.y = far ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    anchoredPosition_ = ap;
    Write();
}

namespace {
std::array<Vector3, 4> CornersOf(Rect r) {
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
            Vector3{r.x + r.width, r.y, 0}};
}
}  // namespace

std::array<Vector3, 4> RectTransform::GetLocalCorners() const { return CornersOf(rect()); }

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // Lays out the chain before the corners are transformed, since TransformPoint depends on the
    // ancestors' positions too.
    auto c = CornersOf(LayoutUpwards());
    for (auto& p : c) p = transform().TransformPoint(p);
    return c;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

std::optional<ScreenFrame> RectTransform::screenFrame() const {
    Canvas* c = canvas();
    if (!c) return std::nullopt;
    Canvas* root = c->rootCanvas();
    // Must run before the three points are taken, or they would come from stale positions.
    // Subtracting the mapped origin from the other two leaves the screen step of one local unit
    // along each axis.
    ApplyLayoutUpwards();
    const Transform& t = transform();
    Vector2 o = root->WorldToScreenPoint(t.TransformPoint(Vector3{0, 0, 0}));
    Vector2 x = root->WorldToScreenPoint(t.TransformPoint(Vector3{1, 0, 0}));
    Vector2 y = root->WorldToScreenPoint(t.TransformPoint(Vector3{0, 1, 0}));
    return ScreenFrame{o, x - o, y - o};
}

// On failure `local` keeps the value the caller gave it.
bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    auto f = screenFrame();
    return f && f->Unmap(screenPoint, local);
}

}  // namespace Engine::UI
