#pragma once
#include "engine/Component.h"
#include "engine/ui/TextAnchor.h"

namespace Engine::UI {

/// Lays the active children (those with a RectTransform) out in a row, left
/// to right in sibling order, inside the object's rectangle less `padding`.
/// Children keep their own sizes unless the group controls them: with
/// childControlWidth they share the width (childForceExpandWidth) or keep
/// their width; with childControlHeight and childForceExpandHeight they fill
/// the height. The row as a whole and each child across are placed by
/// `childAlignment`. Runs with every canvas layout pass.
class HorizontalLayoutGroup final : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    /// Places the children now (the layout pass calls this).
    void ArrangeChildren();
};

}  // namespace Engine::UI
