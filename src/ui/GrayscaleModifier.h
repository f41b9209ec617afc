#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <optional>
#include <utility>
#include <vector>

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Mintfall {

/// Greys out a set of images and changes the outline colour of a set of
/// texts, for buttons the player cannot use (an unaffordable purchase), and
/// puts both back.
class GrayscaleModifier : public Engine::Component {
public:
    // Authored ------------------------------------------------------------
    std::vector<Engine::Ref<Engine::UI::Image>> targetImages;
    std::vector<Engine::Ref<Engine::UI::Text>> targetTexts;
    /// Outline colour of the texts while greyed.
    Engine::Color32 grayscaleTextColor{128, 128, 128, 255};

    void Apply();
    void Revoke();
    bool IsInitialized() const { return isInitialized; }
    /// The outline colour a text is given back, read once as 8-bit channels.
    std::optional<Engine::Color32> DefaultTextColor(const Engine::UI::Text& text) const;

    /// Channels clamped to 0..1 and rounded to the nearest of 0..255, ties to even.
    static Engine::Color32 ToColor32(Engine::Color c);

    void Start() override;

private:
    void ReadDefaults();

    // The grey "material" of an image is its greyscale switch; what it was
    // before is what Revoke restores.
    std::vector<std::pair<Engine::Ref<Engine::UI::Image>, bool>> defaultImageGreyscale;
    std::vector<std::pair<Engine::Ref<Engine::UI::Text>, Engine::Color32>> defaultTextColorDictionary;
    bool isInitialized = false;
};

}  // namespace Mintfall
