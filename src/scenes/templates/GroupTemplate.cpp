#include "scenes/templates/GroupTemplate.h"

#include "core/Group.h"
#include "core/GroupTemplates.h"
#include "core/Layers.h"
#include "engine/BoxCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Rigidbody2D.h"
#include "engine/Transform.h"
#include "scenes/templates/CoinTemplate.h"

#include <algorithm>
#include <cmath>

namespace Mintfall {

namespace {

// A stack that tipped over: coins slid along a row, each overlapping the one
// before; bigger piles are two or three such rows leaning on each other.
constexpr int CoinsPerRow = 4;
constexpr float AlongRow = 0.2f;
constexpr float BetweenRows = 0.34f;
constexpr float RowShift = 0.09f;
constexpr float Lift = 0.012f;  // towards the viewer per coin: later coins lie on top

}  // namespace

Engine::GameObject* GroupTemplate::Build(int coinCount, Engine::Transform* parent) {
    auto* go = Engine::GameObject::Create(GroupTemplates::NameFor(coinCount), parent);
    auto* body = go->AddComponent<Engine::Rigidbody2D>();
    body->SetMass(0.25f + 0.08f * static_cast<float>(coinCount));
    body->SetAngularDrag(0.6f);
    body->SetDrag(0.05f);

    const int rows = std::max(1, (coinCount + CoinsPerRow - 1) / CoinsPerRow);
    float widest = 0;
    int placed = 0;
    for (int r = 0; r < rows; ++r) {
        const int inRow = std::min(CoinsPerRow, coinCount - placed);
        // Alternate rows lean opposite ways so the pile does not look combed.
        const float lean = (r % 2 == 0 ? 1.0f : -1.0f) * 0.05f;
        const float y = (static_cast<float>(r) - static_cast<float>(rows - 1) / 2) * BetweenRows;
        for (int j = 0; j < inRow; ++j) {
            const float x = (static_cast<float>(j) - static_cast<float>(inRow - 1) / 2) * AlongRow +
                            static_cast<float>(r % 2) * RowShift;
            Engine::GameObject* coin = CoinTemplate::Build(&go->transform());
            coin->transform().SetLocalPosition({x, y + lean * static_cast<float>(j), -Lift * static_cast<float>(placed)});
            ++placed;
        }
        widest = std::max(widest, static_cast<float>(inRow - 1) * AlongRow + 2 * CoinTemplate::Radius);
    }

    // The pile's own shape: the core of the stack, inside the coins' discs.
    auto* box = go->AddComponent<Engine::BoxCollider2D>();
    box->SetSize({std::max(0.2f, widest - CoinTemplate::Radius),
                  std::max(0.2f, static_cast<float>(rows - 1) * BetweenRows + CoinTemplate::Radius)});
    box->SetSharedMaterial({0.6f, 0.02f});

    auto* group = go->AddComponent<Group>();
    group->destructibleLayer = Engine::LayerMask::Bit(Layers::Destructible);
    group->overlapRadius = 1.5f;
    return go;
}

Engine::Prefab GroupTemplate::For(int coinCount) {
    return {GroupTemplates::NameFor(coinCount),
            [coinCount](Engine::Transform* parent) { return Build(coinCount, parent); }};
}

std::map<std::string, Engine::Prefab> GroupTemplate::All() {
    std::map<std::string, Engine::Prefab> all;
    for (const GroupTemplates::Info& t : GroupTemplates::All) all[std::string(t.name)] = For(t.coinCount);
    return all;
}

}  // namespace Mintfall
