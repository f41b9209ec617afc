#pragma once
#include "engine/Image.h"
#include "engine/Math.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

/// GPU (or, for the software renderer, surface) copies of Images, keyed by the
/// Image object. Entries hold the image weakly: once the image is gone its
/// texture is freed on the next sweep. Images are treated as immutable once
/// drawn; to change a picture, draw a new Image.
///
/// With the software renderer, colour-tinted and resized copies are several
/// times slower to blit than plain ones, so a tint or size that is drawn on
/// more than one frame gets a baked variant of its own.
class TextureCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  // no pixel with alpha below 255: blits can skip blending
    };
    /// What an image holds, for drawing it without a texture at all: one
    /// colour everywhere (a dimmer, a fade), or one colour per row (a
    /// vertical gradient), which fill rectangles draw at any size.
    enum class Fill { Picture, Flat, Rows };

    TextureCache(SDL_Renderer* renderer, bool bakeVariants);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The image as it stands; nullptr when it cannot be uploaded.
    const Texture* Get(const std::shared_ptr<const Image>& image);
    /// The image's own pixels as a surface the software renderer's blits can
    /// read, so a picture drawn plainly is not held twice. Valid while the
    /// image lives; nullptr when it cannot be wrapped.
    struct View {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };
    const View* ViewOf(const std::shared_ptr<const Image>& image);
    /// A part of the variant that is baked alone: the pixels [x, x + width)
    /// x [y, y + height) of the width x height copy.
    struct Part {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Part&) const = default;
    };
    /// A copy of the `source` pixels of `image` multiplied by `tint` (alpha
    /// ignored) and resampled to width x height, or nullptr when the caller
    /// should let SDL modulate and scale (first sighting, hardware renderer,
    /// or too many variants of this image in use). With `part`, only that
    /// part of the copy is made, for a picture larger than the output, most
    /// of which nobody sees.
    const Texture* GetVariant(const std::shared_ptr<const Image>& image, Rect source, Color32 tint, int width,
                              int height, std::optional<Part> part = std::nullopt);

    /// How `image` can be drawn (worked out once per image).
    Fill FillOf(const std::shared_ptr<const Image>& image);

    /// Called once per frame with the output size: counts frames for the
    /// variants' ages, and drops every variant when the size changed, since
    /// they were baked for the old one.
    void BeginFrame(int outputWidth = 0, int outputHeight = 0);
    /// Bytes held by uploaded images and by baked variants.
    size_t BaseBytes() const { return baseBytes_; }
    size_t VariantBytes() const { return variantBytes_; }
    /// Most bytes baked variants may hold together; the least recently drawn
    /// go first, and a variant that does not fit is not baked.
    size_t VariantBudget() const;
    /// Frees textures of images that no longer exist, and textures and
    /// variants not drawn for a while (every variant when `allVariants`).
    void Sweep(bool allVariants = false);
    /// Frees only the textures of images that no longer exist: cheap enough
    /// for every frame, so pictures remade each frame (text under a scale
    /// tween) never pile up between sweeps.
    void ReleaseDead();
    /// Textures, baked variants and views held.
    size_t Count() const;

private:
    struct Variant {
        Rect source;
        Color32 tint;
        int width = 0, height = 0;
        Part part;  // the whole copy unless only a part was asked for
        int lastUsed = 0;
        Texture texture;  // empty while only seen once
    };
    struct Record {
        std::weak_ptr<const Image> owner;
        Texture base;
        int baseUsed = 0;
        std::vector<Variant> variants;
        std::optional<Fill> fill;
        View view;
    };
    static constexpr int MaxVariantsPerImage = 8;
    static constexpr int VariantLifetimeFrames = 120;
    /// An image still alive but off screen this long (a closed panel's art)
    /// gives its texture back; drawing it again uploads it again.
    static constexpr int TextureLifetimeFrames = 600;

    Texture Upload(const Image& image);
    Record* Find(const std::shared_ptr<const Image>& image);
    void Free(Record& r);
    void FreeBase(Record& r);
    static void FreeView(Record& r);
    void FreeVariant(Variant& v);
    /// Evicts variants not drawn this frame until `bytes` more fit the budget.
    bool MakeRoom(size_t bytes);

    SDL_Renderer* renderer_;
    bool bakeVariants_;
    int frame_ = 0;
    int outputWidth_ = 0, outputHeight_ = 0;
    size_t baseBytes_ = 0, variantBytes_ = 0;
    std::unordered_map<const Image*, Record> records_;
};

}  // namespace Engine
