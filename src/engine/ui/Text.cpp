/*
 * Renders text into an image and draws that image until something it depends on changes. Draw
 * gathers the settings, scaled to screen pixels, into a key and calls Render when the key differs
 * from the last one. Render breaks the text into lines, measures the block and composites each
 * line, outline below fill. Opacity and state tint are applied at drawing time, so a fade reuses
 * the same image.
 */
#include "engine/ui/Text.h"

#include "engine/VisualHash.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

int TextWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    // A string that cannot be measured counts as zero wide, like an empty one.
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// Lines of the text: hard breaks always, and between words where a line
/// would pass `width` pixels (0 = no wrapping).
std::vector<std::string> Lines(TTF_Font* f, const std::string& text, int width) {
    // There is at least one entry in the result, even for empty text, and a trailing newline adds
    // an empty last line. BlockSize relies on this when it subtracts one from the count.
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (width <= 0) {
            out.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            // The bound includes the end itself, so a trailing space yields one last empty word
            // and is kept on the line.
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // A line that is still empty is never broken, so a single word wider than the
                // limit stands alone and overflows instead of producing blank lines.
                if (!line.empty() && TextWidth(f, candidate) > width) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

Vector2 BlockSize(TTF_Font* f, const std::vector<std::string>& lines, float lineSpacing) {
    int w = 0;
    for (auto& l : lines) w = std::max(w, TextWidth(f, l));
    const float skip = static_cast<float>(TTF_FontLineSkip(f)) * lineSpacing;
    const float h = static_cast<float>(TTF_FontHeight(f)) + skip * static_cast<float>(lines.size() - 1);
    return {static_cast<float>(w), h};
}

/// Coverage of a rendered line (its alpha), `over` composited in `c`.
void Composite(Engine::Image& dst, SDL_Surface* line, int x0, int y0, Color32 c) {
    // This format stores the bytes as r, g, b, a on either endianness, which is why alpha can be
    // read at offset 3 below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        const int ty = y0 + y;
        if (ty < 0 || ty >= dst.height) continue;
        for (int x = 0; x < rgba->w; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= dst.width) continue;
            const float sa = row[x * 4 + 3] / 255.0f * (c.a / 255.0f);
            if (sa <= 0) continue;
            Color32& d = dst.At(tx, ty);
            const float da = d.a / 255.0f;
            // Source-over blending with straight alpha. Half-covered white over half-opaque black
            // gives alpha 0.75 and a channel of 255 * 0.5 / 0.75 = 170. The division is sound
            // because zero coverage was skipped above, so `oa` is above zero.
            const float oa = sa + da * (1 - sa);
            auto mix = [&](uint8_t s, uint8_t dd) {
                return static_cast<uint8_t>(std::lround((s * sa + dd * da * (1 - sa)) / oa));
            };
            d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<uint8_t>(std::lround(oa * 255))};
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

Vector2 Text::preferredSize() const {
    if (text.empty()) return {};
    TTF_Font* f = Font::Get(bold, fontSize);
    if (!f) return {};
    // Measured without wrapping and at the unscaled font size; the outline then adds its width on
    // both sides.
    Vector2 s = BlockSize(f, Lines(f, text, 0), lineSpacing);
    const float o = 2 * std::max(0.0f, outlineWidth);
    return {s.x + o, s.y + o};
}

int Text::FittingSize(Vector2 rectPixels, float scale) const {
    // Largest size whose wrapped block fits the rectangle; the smallest size
    // when none does.
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    auto fits = [&](int size) {
        // Candidate sizes are in canvas units but are tested at the scaled, rounded pixel size
        // that Draw will use, against a rectangle in pixels.
        TTF_Font* f = Font::Get(bold, std::max(1, static_cast<int>(std::lround(size * scale))));
        if (!f) return false;
        const int wrapWidth = wrap ? static_cast<int>(rectPixels.x) : 0;
        Vector2 s = BlockSize(f, Lines(f, text, wrapWidth), lineSpacing);
        return s.x <= rectPixels.x + 0.5f && s.y <= rectPixels.y + 0.5f;
    };
    // Binary search, which relies on larger sizes not fitting once a smaller one fails. From 10 to
    // 40 it tries 25; if that fits it tries 33, and if that does not, 29.
    int best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

void Text::Render(const Baked& key) {
    ++renderCount_;
    // Dropped first, so an early return below leaves nothing to draw. Draw records the key all the
    // same, so a failed render is not repeated until the key changes.
    image_.reset();
    TTF_Font* f = Font::Get(key.bold, key.pixelSize);
    TTF_Font* edgeFont = key.outline > 0 ? Font::Get(key.bold, key.pixelSize, key.outline) : nullptr;
    if (!f || (key.outline > 0 && !edgeFont)) return;
    std::vector<std::string> lines = Lines(f, key.text, key.wrapWidth);
    const Vector2 block = BlockSize(f, lines, key.lineSpacing);
    const int o = key.outline;
    const int w = static_cast<int>(std::ceil(block.x)) + 2 * o, h = static_cast<int>(std::ceil(block.y)) + 2 * o;
    if (w <= 2 * o || h <= 2 * o) return;
    auto img = std::make_shared<Engine::Image>(w, h);
    const float skip = static_cast<float>(TTF_FontLineSkip(f)) * key.lineSpacing;
    // The colour is irrelevant because Composite takes just the alpha from the rendered line.
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const int lw = TextWidth(f, lines[i]);
        // Each line is aligned within the block: 120 wide in a block of 200 with alignX 0.5 starts
        // 40 in, plus the outline margin.
        const int x = o + static_cast<int>(std::lround((block.x - lw) * key.alignX));
        const int y = o + static_cast<int>(std::lround(skip * static_cast<float>(i)));
        if (edgeFont)
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(edgeFont, lines[i].c_str(), white)) {
                // The outlined glyphs reach `o` pixels further on each side, so they start that
                // much earlier to sit centred under the fill, which is composited afterwards.
                Composite(*img, s, x - o, y - o, key.edge);
                SDL_FreeSurface(s);
            }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i].c_str(), white)) {
            Composite(*img, s, x, y, key.fill);
            SDL_FreeSurface(s);
        }
    }
    image_ = std::move(img);
}

void Text::Draw(Graphics& g, const ScreenFrame& frame, float groupAlpha) {
    if (text.empty()) return;
    const float sx = frame.ScaleX(), sy = frame.ScaleY();
    // Both scales are divisors further down, so a collapsed element stops here.
    if (sx <= 0 || sy <= 0) return;
    const Rect r = rectTransform().rect();

    // Render reads its settings from this key alone. A new setting that affects the image must be
    // part of the key and its comparison, or the old image would stay on screen.
    Baked key;
    key.text = text;
    key.bold = bold;
    const int size = resizeTextForBestFit ? FittingSize({r.width * sx, r.height * sy}, sy) : fontSize;
    key.pixelSize = std::max(1, static_cast<int>(std::lround(size * sy)));
    key.outline = std::max(0, static_cast<int>(std::lround(outlineWidth * sy)));
    key.wrapWidth = wrap ? std::max(1, static_cast<int>(r.width * sx)) : 0;
    key.lineSpacing = lineSpacing;
    key.alignX = AnchorX(alignment);
    // Baked opaque; the colour's own alpha joins the tint below. The outline colour keeps its
    // alpha in the image.
    key.fill = Color32::From({color.r, color.g, color.b, 1});
    key.edge = Color32::From(outlineColor);
    if (!hasBaked_ || !(key == baked_)) {
        Render(key);
        baked_ = key;
        hasBaked_ = true;
    }
    if (!image_) return;

    Color tint = stateTint();
    tint.a *= color.a * groupAlpha;
    if (tint.a <= 0) return;
    // Converts pixels back to local units, so the image lands on the screen at its own resolution:
    // font size 20 at scale 1.5 is rendered at 30, and an image 90 pixels high spans 60 units.
    const float w = static_cast<float>(image_->width) / sx, h = static_cast<float>(image_->height) / sy;
    const float ax = AnchorX(alignment), ay = AnchorY(alignment);
    Rect local{r.x + (r.width - w) * ax, r.y + (r.height - h) * ay, w, h};
    DrawPiece(g, frame, image_, {}, local, tint);
}

void Text::AddVisualState(VisualHash& hash) const {
    // Adds the raw settings and not the computed key, so neither a font nor a screen frame is
    // needed here.
    hash.Add(std::string_view(text));
    hash.Add(fontSize), hash.Add(bold), hash.Add(static_cast<int>(alignment)), hash.Add(lineSpacing), hash.Add(wrap);
    hash.Add(outlineWidth), hash.Add(outlineColor);
    hash.Add(resizeTextForBestFit), hash.Add(resizeTextMinSize), hash.Add(resizeTextMaxSize);
}

}  // namespace Engine::UI
