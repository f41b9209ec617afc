/*
 * Lays a row out in two passes: the first settles every child's size and the row's total, the
 * second places the children. The total has to come first because alignment shifts the row as a
 * whole.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace Engine::UI {

void HorizontalLayoutGroup::ArrangeChildren() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> items;
    for (Transform* c : transform().children())
        if (auto* r = c->gameObject().GetComponent<RectTransform>(); r && c->gameObject().activeSelf())
            items.push_back(r);
    // Also keeps items.size() - 1 from wrapping and the share from dividing by zero.
    if (items.empty()) return;

    const Rect area = self->rect();
    const float innerW = area.width - padding.left - padding.right;
    const float innerH = area.height - padding.top - padding.bottom;
    const float gaps = spacing * static_cast<float>(items.size() - 1);
    const float share = (innerW - gaps) / static_cast<float>(items.size());

    std::vector<Vector2> sizes;
    float total = gaps;
    for (RectTransform* r : items) {
        Rect own = r->rect();
        Vector2 s{own.width, own.height};
        if (childControlWidth && childForceExpandWidth) s.x = share;
        if (childControlHeight && childForceExpandHeight) s.y = innerH;
        sizes.push_back(s);
        total += s.x;
    }

    const float ax = AnchorX(childAlignment), ay = AnchorY(childAlignment);
    // With an inner width of 300, a total of 200 and ax = 0.5, the row starts 50 past the padding.
    float x = padding.left + (innerW - total) * ax;  // from the left edge
    for (size_t i = 0; i < items.size(); ++i) {
        RectTransform* r = items[i];
        const Vector2 s = sizes[i];
        // From the top edge, as rows are read.
        const float top = padding.top + (innerH - s.y) * (1 - ay);
        const Vector2 pivot = r->pivot();
        // With both anchors on one point, the size delta is the size itself.
        r->SetAnchors({0, 1}, {0, 1});
        r->SetSizeDelta(s);
        // The position places the pivot: x = 20, width 100 and pivot 0.5 give 70. Y is negative
        // below the top anchor.
        r->SetAnchoredPosition({x + s.x * pivot.x, -(top + s.y * (1 - pivot.y))});
        x += s.x + spacing;
    }
}

}  // namespace Engine::UI
