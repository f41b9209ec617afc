#include "engine/ui/Font.h"

#include "engine/Log.h"

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace Engine::UI {

namespace {

struct OpenFace {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;
};

struct FontState {
    std::string regular = Font::DefaultRegular;
    std::string bold = Font::DefaultBold;
    std::map<std::tuple<bool, int, int>, OpenFace> open;
    uint64_t uses = 0;
    std::set<std::string> reported;
    bool initFailed = false;

    // The faces are kept for the process, but closed at its exit like every
    // other resource, so a leak check at exit sees only real leaks.
    ~FontState() { CloseAll(); }

    void CloseAll() {
        for (auto& [key, face] : open)
            if (face.font) TTF_CloseFont(face.font);
        open.clear();
    }

    // Text scaled by a tween asks for a new pixel size on every frame, and
    // each face holds its own outlines, glyph cache and shaping tables (some
    // 180 kB): beyond the cap the face used longest ago is closed.
    void CloseLeastRecentlyUsed() {
        size_t faces = 0;
        auto oldest = open.end();
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (!it->second.font) continue;
            ++faces;
            if (oldest == open.end() || it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (faces < Font::MaxOpenFaces || oldest == open.end()) return;
        TTF_CloseFont(oldest->second.font);
        open.erase(oldest);
    }
};

FontState& State() {
    static FontState s;
    return s;
}

}  // namespace

TTF_Font* Font::Get(bool bold, int pixelSize, int outline) {
    FontState& s = State();
    if (pixelSize < 1) pixelSize = 1;
    if (outline < 0) outline = 0;
    auto key = std::make_tuple(bold, pixelSize, outline);
    if (auto it = s.open.find(key); it != s.open.end()) {
        it->second.lastUsed = ++s.uses;
        return it->second.font;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!s.initFailed) Log::Warningf("Text is not drawn: the font library failed to start ({})", TTF_GetError());
        s.initFailed = true;
        return nullptr;
    }
    s.CloseLeastRecentlyUsed();
    const std::string& path = bold ? s.bold : s.regular;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // One line per missing file; the text using it stays blank.
        if (s.reported.insert(path).second) Log::Warningf("Font file not found, text is not drawn: {}", path);
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    s.open[key] = {f, ++s.uses};
    return f;
}

size_t Font::OpenFaces() {
    size_t n = 0;
    for (const auto& [key, face] : State().open)
        if (face.font) ++n;
    return n;
}

void Font::SetFiles(const std::string& regular, const std::string& bold) {
    FontState& s = State();
    s.CloseAll();
    s.regular = regular;
    s.bold = bold;
}

void Font::Reset() {
    FontState& s = State();
    s.CloseAll();
    s.regular = DefaultRegular;
    s.bold = DefaultBold;
    s.reported.clear();
    s.initFailed = false;
}

}  // namespace Engine::UI
