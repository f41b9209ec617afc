#pragma once
#include <cstddef>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Engine::UI {

/// The two faces screen text uses (DejaVu Sans, regular and bold), opened
/// through SDL_ttf once per pixel size and outline width; the faces used
/// most recently stay open, up to MaxOpenFaces. A missing font file is
/// reported once; text in it is not drawn.
class Font {
public:
    static constexpr const char* DefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    /// More than a screen's texts and a best-fit search use at once, far
    /// fewer than the sizes a session's scale tweens pass through.
    static constexpr size_t MaxOpenFaces = 24;

    /// The face at a size in pixels, rendering glyph outlines of `outline`
    /// pixels when above 0; null when the face cannot be opened. It stays open
    /// while fewer than MaxOpenFaces other faces are asked for.
    static TTF_Font* Get(bool bold, int pixelSize, int outline = 0);
    /// Other font files (tests, tools); closes what was open.
    static void SetFiles(const std::string& regular, const std::string& bold);
    /// Back to the default files, closing every open face and forgetting
    /// which failures were reported.
    static void Reset();
    /// Faces open now.
    static size_t OpenFaces();
};

}  // namespace Engine::UI
