#pragma once
#include "engine/Math.h"
#include "engine/Graphics.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace Engine {
class Image;
class Transform;
namespace UI {
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace UI
}  // namespace Engine
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall::PanelKit {

/// The pieces every popup of the game is made of, so they all look alike:
/// dimmers, cream panels under a ribbon title, pill and icon buttons. Sizes
/// are in units of the 1080 x 1920 reference canvas.

inline constexpr Engine::Vector2 Centre{0.5f, 0.5f};
extern const Engine::Color Dimmer;
/// Brown text on the cream panel.
extern const Engine::Color PanelInk;

Engine::UI::RectTransform* Placed(Engine::Transform& parent, const char* name, Engine::Vector2 position,
                                Engine::Vector2 size, Engine::Vector2 anchor = Centre, Engine::Vector2 pivot = Centre);
/// Fills its parent.
Engine::UI::RectTransform* Stretched(Engine::Transform& parent, const char* name);
Engine::Sprite SpriteOf(std::shared_ptr<const Engine::Image> image);
/// An image that lets taps through.
Engine::UI::Image* Picture(Engine::Transform& parent, const char* name, std::shared_ptr<const Engine::Image> image,
                           Engine::Vector2 position, Engine::Vector2 size, Engine::Vector2 anchor = Centre);
/// Paints the picture when it is first shown: most panels never open in a
/// level, and their art would otherwise be painted at every start.
using PaintLater = std::function<std::shared_ptr<const Engine::Image>()>;
Engine::UI::Image* Picture(Engine::Transform& parent, const char* name, PaintLater paint, Engine::Vector2 position,
                           Engine::Vector2 size, Engine::Vector2 anchor = Centre);
/// A full-screen dimmer of the given alpha; it takes the taps on what lies below.
Engine::UI::Image* Dim(Engine::Transform& parent, const char* name, float alpha);
/// Bold text that shrinks to fit its box, down to half its size.
Engine::UI::Text* Label(Engine::Transform& parent, const char* name, const std::string& text, int fontSize,
                        Engine::Vector2 position, Engine::Vector2 size, Engine::Color colour = Engine::Color::White(),
                        Engine::Color outline = Engine::Color(0, 0, 0, 0), float outlineWidth = 0);
/// A white, outlined title on a ribbon; the text sits on the ribbon's band.
Engine::UI::Text* RibbonTitle(Engine::Transform& parent, const std::string& text, bool green, Engine::Vector2 position,
                              float width);

enum class Tone { Green, Blue, Red };

/// A pill button stretched sideways by nine slices, its label centred on the
/// face with a margin at both ends. The label keeps `fontSize` (it does not
/// shrink to fit), so buttons side by side read at one size.
Oriel::UI::ButtonEx* PillButton(Engine::Transform& parent, const char* name, const std::string& label, Tone tone,
                                Engine::Vector2 position, float width, int fontSize = 58);
/// Gives the buttons of one row the smallest of their label sizes.
void OneFontSize(std::initializer_list<Oriel::UI::ButtonEx*> row);
Oriel::UI::ButtonEx* IconButton(Engine::Transform& parent, const char* name, std::shared_ptr<const Engine::Image> image,
                                Engine::Vector2 position, Engine::Vector2 size, Engine::Vector2 anchor = Centre);
/// The cream panel with its rounded, nine-sliced frame.
Engine::UI::Image* PanelBody(Engine::Transform& parent, Engine::Vector2 position, Engine::Vector2 size);
/// A screen-space canvas scaled from the portrait reference, kept whole on wide screens.
Engine::UI::Canvas* RootCanvas(Engine::Transform* parent, const char* name, int sortingOrder);
/// A canvas inside another that draws in its own place in the order.
Engine::UI::Canvas* NestedCanvas(Engine::Transform& parent, const char* name, int sortingOrder);

}  // namespace Mintfall::PanelKit
