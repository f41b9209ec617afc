#pragma once
#include "boosters/BoosterEnums.h"
#include "engine/Graphics.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Mintfall {

/// How one booster kind is authored: whether it exists, how its button and
/// an empty stock behave, when it is introduced, its cooldown, gift and price,
/// its texts and pictures. Copied by value into the booster and its button.
struct BoosterConfig {
    bool isEnabled = false;
    BoosterType boosterType = BoosterType::TempTray;
    BoosterOnActivateAction onActivateAction = BoosterOnActivateAction::None;
    BoosterOnEmptyAction onEmptyAction = BoosterOnEmptyAction::None;
    int introductedAtLevel = 0;
    int cooldownDuration = 0;
    int ftueAmount = 0;
    int coinPrice = 0;
    std::string textTitle;
    std::string textInformation;
    std::string description;
    Engine::Sprite iconTextTitle;
    Engine::Sprite boosterSpriteEnabled;
    Engine::Sprite boosterSpriteDisabled;
    Engine::Sprite previewImage;
    Engine::Sprite HardLevelSprite;
    Engine::Sprite imageTitle;
};

/// The authored booster records, read from one settings file. Pictures are
/// named in the file; the scene that owns the art turns names into sprites.
class BoosterSettings {
public:
    /// The sprite of an art name; nothing for a name the art does not know.
    using SpriteLookup = std::function<std::optional<Engine::Sprite>(const std::string& name)>;

    /// One record; throws std::invalid_argument naming the field at fault.
    /// Every field must be present: a record that forgets one is a mistake,
    /// not a wish for a default.
    static BoosterConfig ParseRecord(const nlohmann::json& record, const SpriteLookup& lookup);

    /// Every good record of a settings file ({"boosters": [...]}) in file
    /// order. A bad record, or a second record for a kind, is left out and
    /// described in `errors` ("record 2: ..."); a file of the wrong shape
    /// gives no records and one error.
    static std::vector<BoosterConfig> Read(const nlohmann::json& file, const SpriteLookup& lookup,
                                           std::vector<std::string>& errors);
};

}  // namespace Mintfall
