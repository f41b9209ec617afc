#pragma once

namespace Engine {
class Transform;
}

namespace Mintfall {
namespace UI {
class SettingsUIController;
}

/// The settings (and pause) panel of the puzzle scene and the gear button
/// that opens it from the top bar.
class SettingsSetup {
public:
    /// Over the lessons' panels, under the message dialog.
    static constexpr int SortingOrder = 35;
    /// The panel under `popups`, the gear at the left end of `topBar`.
    static UI::SettingsUIController* Build(Engine::Transform& popups, Engine::Transform& topBar);
    /// The keys, as the panel and --help list them.
    static const char* KeysText();
};

}  // namespace Mintfall
