/*
 * Connects the obstacle code to the puzzle scene in two places. While the scene is built, the
 * controller is handed its prefabs; when the state is dumped, the scene is searched once per
 * obstacle type and the finds go into one JSON list, grouped by type.
 */
#include "scenes/ObstacleSetup.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "obstacles/Box.h"
#include "obstacles/Destructible.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/Grass.h"
#include "obstacles/JailCell.h"
#include "obstacles/ObstacleController.h"
#include "scenes/templates/BoxTemplate.h"
#include "scenes/templates/FakeCoinTemplate.h"
#include "scenes/templates/JailCellTemplate.h"

#include <nlohmann/json.hpp>

namespace Mintfall {

void ObstacleSetup::AssignTemplates(ObstacleController& controller) {
    controller.jailCellTemplate = JailCellTemplate::Prefab();
    controller.fakeCoinTemplate = FakeCoinTemplate::Prefab();
    controller.boxTemplate = BoxTemplate::Prefab();
}

namespace {

template <class T>
void Append(nlohmann::json& list, const char* kind) {
    for (T* obstacle : Engine::FindObjectsOfType<T>()) {
        const Engine::Vector3 p = obstacle->transform().position();
        const Destructible* d = obstacle->GetDestructible();
        // An obstacle without a Destructible is still listed, with life 0, so a 0 does not by
        // itself mean destroyed.
        list.push_back({{"kind", kind}, {"position", {p.x, p.y}}, {"life", d ? d->Life() : 0}});
    }
}

}  // namespace

void ObstacleSetup::WriteState(nlohmann::json& out) {
    // Starting from an explicit array makes a scene without obstacles write [] and not null.
    nlohmann::json list = nlohmann::json::array();
    Append<JailCell>(list, "JailCell");
    Append<FakeCoin>(list, "FakeCoin");
    // Every coin carries grass, inactive until grass is placed on it.
    Append<Grass>(list, "Grass");
    Append<Box>(list, "Box");
    out["obstacles"] = list;
}

}  // namespace Mintfall
