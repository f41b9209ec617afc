#pragma once
#include "engine/Image.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {

/// A string drawn with DejaVu Sans inside the element's rectangle. The text is
/// rendered through SDL_ttf at the size it has on screen into one image,
/// which is reused until the string, size, style, colour or rectangle width
/// changes; alpha (its own or its groups') is applied when drawing, so fades
/// never render it again.
class Text : public Graphic {
public:
    Text() { color = Color::Hex(0x323232); }

    std::string text;
    /// Canvas units (pixels at a canvas scale of 1).
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    /// Break lines between words to fit the rectangle's width.
    bool wrap = true;
    /// Canvas units of outline around the glyphs; 0 for none.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0.5f};
    /// Shrink (or grow) the font between the two sizes to fit the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    /// The unwrapped size of the text at fontSize, in canvas units.
    Vector2 preferredSize() const override;
    float preferredWidth() const { return preferredSize().x; }
    float preferredHeight() const { return preferredSize().y; }
    /// How often the text has been rendered, for diagnostics and tests.
    int renderCount() const { return renderCount_; }

    void Draw(Graphics& graphics, const ScreenFrame& frame, float groupAlpha) override;
    void AddVisualState(VisualHash& hash) const override;

private:
    struct Baked {
        std::string text;
        bool bold = false;
        int pixelSize = 0;
        int outline = 0;
        int wrapWidth = 0;
        float lineSpacing = 1;
        float alignX = 0;
        Color32 fill, edge;
        bool operator==(const Baked&) const = default;
    };
    Baked baked_;
    bool hasBaked_ = false;
    std::shared_ptr<Engine::Image> image_;
    int renderCount_ = 0;

    int FittingSize(Vector2 rectPixels, float scale) const;
    void Render(const Baked& key);
};

}  // namespace Engine::UI
