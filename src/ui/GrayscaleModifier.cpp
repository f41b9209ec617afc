#include "ui/GrayscaleModifier.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Mintfall {

Engine::Color32 GrayscaleModifier::ToColor32(Engine::Color c) {
    // nearbyint rounds half to even in the default rounding mode, so 0.5/255
    // steps land the same way every time a colour is read and written back.
    auto q = [](float v) { return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

void GrayscaleModifier::Start() { ReadDefaults(); }

void GrayscaleModifier::ReadDefaults() {
    if (isInitialized) return;
    isInitialized = true;
    for (const auto& image : targetImages)
        if (image) defaultImageGreyscale.emplace_back(image, image->greyscale);
    for (const auto& text : targetTexts)
        if (text) defaultTextColorDictionary.emplace_back(text, ToColor32(text->outlineColor));
}

std::optional<Engine::Color32> GrayscaleModifier::DefaultTextColor(const Engine::UI::Text& text) const {
    for (const auto& [ref, colour] : defaultTextColorDictionary)
        if (ref.get() == &text) return colour;
    return std::nullopt;
}

void GrayscaleModifier::Apply() {
    ReadDefaults();
    for (const auto& image : targetImages)
        if (image) image->greyscale = true;
    // A text renders again by itself when its outline colour changes.
    for (const auto& text : targetTexts)
        if (text) text->outlineColor = grayscaleTextColor.ToColor();
}

void GrayscaleModifier::Revoke() {
    ReadDefaults();
    for (const auto& [image, greyscale] : defaultImageGreyscale)
        if (image) image->greyscale = greyscale;
    for (const auto& [text, colour] : defaultTextColorDictionary)
        if (text) text->outlineColor = colour.ToColor();
}

}  // namespace Mintfall
