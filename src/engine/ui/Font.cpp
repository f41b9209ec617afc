#include "engine/ui/Font.h"

#include "engine/Log.h"

#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace Engine::UI {

namespace {

struct OpenFace {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;
};

// A font file mapped into memory. Opening a face from a file reads it in
// thousands of small seeks and reads, once per size; from the mapping it costs
// no system call, and only the pages the faces touch become resident.
class MappedFile {
public:
    static std::unique_ptr<MappedFile> Open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        void* data = MAP_FAILED;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (data == MAP_FAILED) return nullptr;
        return std::unique_ptr<MappedFile>(new MappedFile(data, static_cast<size_t>(st.st_size)));
    }
    ~MappedFile() { ::munmap(data_, size_); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    TTF_Font* Face(int pixelSize) const {
        SDL_RWops* rw = SDL_RWFromConstMem(data_, static_cast<int>(size_));
        return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    }

private:
    MappedFile(void* data, size_t size) : data_(data), size_(size) {}
    void* data_;
    size_t size_;
};

struct FontState {
    std::string regular = Font::DefaultRegular;
    std::string bold = Font::DefaultBold;
    std::map<std::tuple<bool, int, int>, OpenFace> open;
    // Outlive every face opened from them: closed after the faces.
    std::map<std::string, std::unique_ptr<MappedFile>> files;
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
        files.clear();
    }

    TTF_Font* Load(const std::string& path, int pixelSize) {
        auto it = files.find(path);
        if (it == files.end()) it = files.emplace(path, MappedFile::Open(path)).first;
        // A file that cannot be mapped is opened the usual way, which reports why.
        return it->second ? it->second->Face(pixelSize) : TTF_OpenFont(path.c_str(), pixelSize);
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
    TTF_Font* f = s.Load(path, pixelSize);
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
