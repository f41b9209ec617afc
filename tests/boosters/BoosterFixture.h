/*
 * Provides the scene on which the booster tests run: a board, a tray, a move recorder and a button
 * bar, assembled in code without assets. A test describes its boosters with Config, hands them to
 * MakeBoosters, sets the stock and then taps through the booster's button. A Journal attached to a
 * booster turns its notifications into words that can be compared in order. The controllers exist
 * once MakeBoosters has run, so the fixture's pointers are null until then.
 */
#pragma once
#include "../core/BoardFixture.h"

#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterTempTray.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUndo.h"
#include "boosters/MoveRecorderController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"

#include <string>
#include <vector>

namespace BoosterTest {

using Mintfall::BoosterConfig;
using Mintfall::BoosterType;
using Mintfall::UserData;

/// A bar button with every part the button logic touches, no art.
inline Engine::GameObject* BuildButton(Engine::Transform* parent) {
    // Used as the builder of the bar's button prefab, so it runs for each button the bar makes.
    // Each part is a child of the root with its own RectTransform.
    auto* root = Engine::GameObject::Create("BoosterButton", parent);
    root->AddComponent<Engine::UI::RectTransform>();
    auto part = [root](const char* name) {
        auto* go = Engine::GameObject::Create(name, &root->transform());
        go->AddComponent<Engine::UI::RectTransform>();
        return go;
    };
    auto* icon = part("Icon")->AddComponent<Engine::UI::Image>();
    icon->gameObject().AddComponent<Oriel::UI::ButtonEx>();
    auto* ui = root->AddComponent<Mintfall::BoosterUI>();
    ui->icon = icon;
    ui->iconDuration = part("IconDuration")->AddComponent<Engine::UI::Image>();
    ui->iconAdd = part("IconAdd")->AddComponent<Engine::UI::Image>();
    ui->iconLocked = part("IconLocked")->AddComponent<Engine::UI::Image>();
    ui->panelAmount = part("PanelAmount")->AddComponent<Engine::UI::Image>();
    ui->iconGlow = part("IconGlow");
    ui->textCooldown = part("TextCooldown")->AddComponent<Engine::UI::Text>();
    ui->textAmount = part("TextAmount")->AddComponent<Engine::UI::Text>();
    ui->textUnlockLvl = part("TextUnlockLvl")->AddComponent<Engine::UI::Text>();
    auto* cancel = part("ButtonCancel");
    cancel->AddComponent<Engine::UI::Image>();
    ui->buttonCancel = cancel->AddComponent<Oriel::UI::ButtonEx>();
    // The cancel button starts hidden; an idle booster has nothing to cancel.
    cancel->SetActive(false);
    return root;
}

// The defaults describe a booster that waits for others to finish, is introduced at level 1 and
// cools down for 90. The cooldown test reads its clock values from that 90.
inline BoosterConfig Config(BoosterType type, Mintfall::BoosterOnEmptyAction empty,
                            Mintfall::BoosterOnActivateAction action = Mintfall::BoosterOnActivateAction::DisableOther,
                            int introducedAt = 1, int cooldown = 90) {
    BoosterConfig c;
    c.isEnabled = true;
    c.boosterType = type;
    c.onEmptyAction = empty;
    c.onActivateAction = action;
    c.introductedAtLevel = introducedAt;
    c.cooldownDuration = cooldown;
    c.ftueAmount = 2;
    return c;
}

/// A board, a tray, the recorder and a bar whose registry is made from `configs`.
class BoosterFixture : public BoardTest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        UserData::Initialize();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so the user data goes while the board still
        // exists.
        UserData::Clear();
        BoardFixture::TearDown();
    }

    /// The scene's controllers with the given records; Init has run.
    Mintfall::BoosterController* MakeBoosters(std::vector<BoosterConfig> configs, int64_t level = 10) {
        gc = EmptyBoard(tray, Mintfall::ColorType::Red, Mintfall::ColorType::Blue);
        gc->CurrentLevel = level;
        auto* go = Engine::GameObject::Create("Controllers");
        // The object stays inactive until its components, records and button template are in
        // place, so that activation does not meet a half-wired bar. Init comes last because it
        // reads the records and needs the bar to put buttons on.
        go->SetActive(false);
        go->AddComponent<Mintfall::BoosterTempTray>();
        go->AddComponent<Mintfall::BoosterUndo>();
        auto* registry = go->AddComponent<Mintfall::BoosterController>();
        registry->boostersConfig = std::move(configs);
        recorder = go->AddComponent<Mintfall::MoveRecorderController>();
        auto* bar = go->AddComponent<Mintfall::BoosterUIController>();
        auto* container = Engine::GameObject::Create("Bar", &go->transform());
        bar->bottomElementContainer = container->AddComponent<Engine::UI::RectTransform>();
        bar->buttonTemplate = Engine::Prefab{"BoosterButton", BuildButton};
        go->SetActive(true);
        registry->Init();
        return registry;
    }

    void SetStock(BoosterType type, int stock) {
        // The stock can be changed only by a difference here, so going from 3 to 1 adds -2. Taking
        // this route also lets boosters react to the change, which the cooldown test relies on.
        UserData::AddBooster(type, stock - UserData::Booster(type));
    }

    Mintfall::GameController* gc = nullptr;
    Mintfall::StackController* tray = nullptr;
    Mintfall::MoveRecorderController* recorder = nullptr;
};

/// Every notification of a booster, in order, as short words.
class Journal {
public:
    // The callbacks hold a pointer to this object and are not removed when it goes. Keep the
    // journal in place, uncopied, for as long as the booster may still notify. Events from before
    // its construction are not recorded.
    explicit Journal(Mintfall::Booster& b) {
        b.onActivated.Add([this] { log.push_back("activated"); });
        b.onDeactivated.Add([this] { log.push_back("deactivated"); });
        b.onEffectStarted.Add([this](bool cooldown) { log.push_back(cooldown ? "effect(cooldown)" : "effect(paid)"); });
        b.onActivateFailed.Add([this](Mintfall::BoosterActivationFailedReason r) {
            log.push_back(std::string("failed(") + std::string(Mintfall::ToString(r)) + ")");
        });
        b.onCooldownCompleted.Add([this] { log.push_back("cooldownCompleted"); });
    }
    std::vector<std::string> log;
};

}  // namespace BoosterTest
