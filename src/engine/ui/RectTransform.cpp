#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace Engine::UI {

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vector2 parentSize;
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        parentSize = {pr.width, pr.height};
    }
    Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    // The point between the anchors that the pivot's fraction selects, in the
    // parent's local space. Without a parent rectangle the anchors have
    // nothing to span and the reference is the parent's origin.
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    Vector2 f{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * f.x, pr.y + pr.height * f.y};
}

void RectTransform::Adopt() const {
    if (!written_) return;
    const Transform& t = transform();
    if (t.version() == writtenVersion_) return;
    Vector3 lp = t.localPosition();
    // Moved to another parent: the local position is relative to that one now.
    if (t.parent() != writtenParent_) reference_ = AnchorReference();
    anchoredPosition_ = Vector2{lp.x, lp.y} - reference_;
    writtenVersion_ = t.version();
    writtenParent_ = t.parent();
}

void RectTransform::Write() const {
    Transform& t = transform();
    reference_ = AnchorReference();
    Vector2 want = reference_ + anchoredPosition_;
    Vector3 lp = t.localPosition();
    if (!written_ || lp.x != want.x || lp.y != want.y) t.SetLocalPosition({want.x, want.y, lp.z});
    written_ = true;
    writtenVersion_ = t.version();
    writtenParent_ = t.parent();
}

void RectTransform::ApplyLayout() const {
    Adopt();
    Write();
}

void RectTransform::ApplyLayoutUpwards() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}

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
        ap.x = far ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = a;
        sizeDelta_.y = size;
        ap.y = far ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    anchoredPosition_ = ap;
    Write();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
            Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    ApplyLayoutUpwards();
    auto c = GetLocalCorners();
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
    ApplyLayoutUpwards();
    const Transform& t = transform();
    Vector2 o = root->WorldToScreenPoint(t.TransformPoint(Vector3{0, 0, 0}));
    Vector2 x = root->WorldToScreenPoint(t.TransformPoint(Vector3{1, 0, 0}));
    Vector2 y = root->WorldToScreenPoint(t.TransformPoint(Vector3{0, 1, 0}));
    return ScreenFrame{o, x - o, y - o};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    auto f = screenFrame();
    return f && f->Unmap(screenPoint, local);
}

}  // namespace Engine::UI
