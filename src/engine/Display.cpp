#include "engine/Display.h"

#include "engine/Log.h"
#include "engine/Screen.h"

#include <SDL.h>

namespace Engine {

namespace {
constexpr int WindowedWidth = 540, WindowedHeight = 960;
constexpr int HeadlessWidth = 1080, HeadlessHeight = 1920;

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}
}  // namespace

bool Display::ShowsWindows(const std::string& driver, const char* requested) {
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return true;
    // Asked for by name (tests, tools): the caller knows nothing will show.
    return requested && std::string(requested).find(driver) != std::string::npos;
}

std::string Display::FailureMessage(const std::string& sdlError) {
    return "cannot open a window: " + sdlError + "; try --headless";
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Display> {
        if (error) *error = why;
        return nullptr;
    };
    std::unique_ptr<Display> d(new Display());
    if (options.headless) {
        const int w = options.width > 0 ? options.width : HeadlessWidth;
        const int h = options.height > 0 ? options.height : HeadlessHeight;
        // ARGB8888 is the format SDL's software blitters are fastest with.
        d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!d->surface_) return fail(SDL_GetError());
        d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
        if (!d->renderer_) return fail(SDL_GetError());
        d->software_ = true;
        d->Refresh();
        return d;
    }

    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
        d->ownsVideo_ = true;
    }
    // Without any display SDL quietly falls back to a driver whose windows
    // nobody can see; playing into one would look like success.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!ShowsWindows(driver ? driver : "", SDL_getenv("SDL_VIDEODRIVER")))
        return fail(std::string("no display found (only the invisible '") + (driver ? driver : "") +
                    "' video driver is available)");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = options.width > 0 ? options.width : WindowedWidth;
    const int h = options.height > 0 ? options.height : WindowedHeight;
    d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d->window_) return fail(SDL_GetError());
    d->renderer_ = SDL_CreateRenderer(d->window_, -1, 0);
    if (!d->renderer_) {
        // A failed GL probe (common under virtual X servers) must not cost us
        // the window: SDL's own rasteriser onto the window surface always works.
        Log::Warningf("Display: no accelerated renderer ({}), drawing in software", SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!d->renderer_) return fail(SDL_GetError());
    }
    d->software_ = IsSoftware(d->renderer_);
    Screen::SetFullScreen(options.fullscreen);
    float ddpi = 0;
    const int index = SDL_GetWindowDisplayIndex(d->window_);
    if (index >= 0 && SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    d->Refresh();
    return d;
}

Display::~Display() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Display::Refresh() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return;
    }
    pixelWidth_ = w;
    pixelHeight_ = h;
    Screen::SetSize(w, h);
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0)
            Screen::SetWindowScale({static_cast<float>(w) / static_cast<float>(ww), static_cast<float>(h) / static_cast<float>(wh)});
        Screen::SetFullScreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        Screen::SetWindowScale({1, 1});
    }
}

void Display::Present() { SDL_RenderPresent(renderer_); }

}  // namespace Engine
