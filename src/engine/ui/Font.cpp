#include "engine/ui/Font.h"

#include "engine/Log.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

namespace Engine::UI {

namespace {

struct FontState {
    std::string regular = Font::DefaultRegular;
    std::string bold = Font::DefaultBold;
    std::map<std::tuple<bool, int, int>, TTF_Font*> open;
    std::set<std::string> reported;
    bool initFailed = false;

    // The faces are kept for the process, but closed at its exit like every
    // other resource, so a leak check at exit sees only real leaks.
    ~FontState() { CloseAll(); }

    void CloseAll() {
        for (auto& [key, f] : open)
            if (f) TTF_CloseFont(f);
        open.clear();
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
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!s.initFailed) Log::Warningf("Text is not drawn: the font library failed to start ({})", TTF_GetError());
        s.initFailed = true;
        return nullptr;
    }
    const std::string& path = bold ? s.bold : s.regular;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // One line per missing file; the text using it stays blank.
        if (s.reported.insert(path).second) Log::Warningf("Font file not found, text is not drawn: {}", path);
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    s.open[key] = f;
    return f;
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
