#include "engine/Display.h"
#include "engine/WindowManager.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Screen.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>

namespace Engine {

namespace {
constexpr int HeadlessWidth = 1080, HeadlessHeight = 1920;

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// What the OpenGL context behind an SDL renderer runs on; empty for other
// renderers. The renderer's context is current right after its creation.
std::string GlRendererName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return {};
    const std::string name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(GlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}
// The renderer string of the OpenGL SDL would draw with, found by a child
// process: loading OpenGL on a CPU rasteriser costs tens of megabytes that
// stay mapped (and counted) even once its context is gone, so this process
// must not load it just to learn that. Empty when SDL would not use OpenGL,
// nullopt when the child could not tell in time, or could not be made safely.
std::optional<std::string> ProbeGlRenderer() {
    // The child runs SDL and the loader after fork(): only safe while no other
    // thread can hold a lock at that moment. Today the window opens before any
    // thread starts; should that change, SDL's own choice beats a hung start.
    if (const int threads = Display::ThreadsInProcess(); threads != 1) {
        Log::Infof("Display: {} threads running, leaving the renderer choice to SDL", threads);
        return std::nullopt;
    }
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
        std::string name;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            const char* driver = SDL_GetCurrentVideoDriver();
            if (Display::ShowsWindows(driver ? driver : "", SDL_getenv("SDL_VIDEODRIVER")))
                if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN))
                    if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, 0)) name = GlRendererName(r);
        }
        name += '\n';
        [[maybe_unused]] const ssize_t written = write(fds[1], name.data(), name.size());
        // No exit handlers: they belong to the parent (logs, saves, SDL).
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    bool complete = false;
    pollfd p{fds[0], POLLIN, 0};
    // A display that takes longer than this to make a context is left to SDL's choice.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!complete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[256];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        complete = !out.empty() && out.back() == '\n';
    }
    close(fds[0]);
    if (!complete) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!complete) return std::nullopt;
    out.pop_back();
    return out;
}
}  // namespace

bool Display::IsCpuRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

int Display::ThreadsInProcess() {
    std::error_code ec;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) ++count;
    return ec ? -1 : count;
}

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

    // Asked before this process starts its own video, which a child must not share.
    const bool rendererNamed = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    std::optional<std::string> gl;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!rendererNamed) gl = ProbeGlRenderer();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
        d->ownsVideo_ = true;
    }
    // Without any display SDL quietly falls back to a driver whose windows
    // nobody can see; playing into one would look like success.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!ShowsWindows(driver ? driver : "", SDL_getenv("SDL_VIDEODRIVER")))
        return fail(std::string("no display found (only the invisible '") + (driver ? driver : "") +
                    "' video driver is available)");
    WindowPlacement place;
    if (options.width > 0 && options.height > 0) {
        place.width = options.width;
        place.height = options.height;
    } else {
        place = WindowPlacement::Choose(Desktops(), options.remembered);
    }
    const bool fullscreen = options.fullscreen || (options.width <= 0 && options.remembered && options.remembered->fullscreen);
    // Full screen comes after the window exists, once we know whether a
    // window manager will carry it out.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int x = place.x ? *place.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = place.y ? *place.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    d->window_ = SDL_CreateWindow(options.title.c_str(), x, y, place.width, place.height, flags);
    if (!d->window_) return fail(SDL_GetError());
    d->windowed_ = place;
    d->windowed_.fullscreen = fullscreen;
    // OpenGL on a CPU rasteriser (a virtual X server, a machine without a GPU
    // driver) draws no faster than SDL's own software renderer and costs tens
    // of megabytes more: the software one is used, unless a renderer was named.
    const bool cpuGl = gl && IsCpuRasteriser(*gl);
    if (cpuGl) {
        // The window's own surface must not go through OpenGL either.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
        if (d->renderer_)
            Log::Infof("Display: OpenGL runs on the CPU here ({}), drawing with the software renderer "
                       "(SDL_RENDER_DRIVER=opengl keeps OpenGL)", *gl);
    }
    // Presenting on the display's refresh keeps a moving frame from tearing and
    // lets the driver pace us; not every renderer offers it.
    if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(d->window_, -1, 0);
    if (!d->renderer_) {
        // A failed GL probe (common under virtual X servers) must not cost us
        // the window: SDL's own rasteriser onto the window surface always works.
        Log::Warningf("Display: no accelerated renderer ({}), drawing in software", SDL_GetError());
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!d->renderer_) return fail(SDL_GetError());
    }
    d->software_ = IsSoftware(d->renderer_);
    if (fullscreen) d->SetFullScreen(true);
    Display* self = d.get();
    Screen::SetFullScreenHandler([self](bool on) { self->SetFullScreen(on); });
    Screen::SetFullScreen(fullscreen);
    float ddpi = 0;
    const int index = SDL_GetWindowDisplayIndex(d->window_);
    if (index >= 0 && SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    d->Refresh();
    return d;
}

bool Display::SetIcon(const Image& icon) {
    if (!window_ || icon.Empty()) return false;
    // SDL copies the pixels into the window's property, so the surface can borrow them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(icon.pixels.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, Image::SdlFormat());
    if (!surface) {
        Log::Warningf("Display: the window icon could not be set ({})", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

Display::~Display() {
    if (window_) Screen::SetFullScreenHandler({});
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
        const bool full = FullScreen();
        Screen::SetFullScreen(full);
        windowed_.fullscreen = full;
        const Uint32 flags = SDL_GetWindowFlags(window_);
        // Only a plain window tells the size and place to come back to.
        if (!full && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) && ww > 0 && wh > 0) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window_, &x, &y);
            // The position SDL reports is the inside's; a new window is placed
            // by its frame, so the frame's edges are taken off, or a window
            // manager's title bar would push the window down a little every run.
            int top = 0, left = 0;
            if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
                x -= left;
                y -= top;
            }
            windowed_.width = ww;
            windowed_.height = wh;
            windowed_.x = x;
            windowed_.y = y;
        }
    } else {
        Screen::SetWindowScale({1, 1});
    }
}

void Display::Present() { SDL_RenderPresent(renderer_); }

WindowPlacement Display::Placement() const {
    if (!window_) {
        WindowPlacement p;
        p.width = pixelWidth_;
        p.height = pixelHeight_;
        return p;
    }
    return windowed_;
}

bool Display::FullScreen() const {
    return window_ && (covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Display::CoverDisplay(bool on) {
    if (on) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &r) != 0) {
            Log::Warningf("Display: full screen could not be entered: {}", SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, r.x, r.y);
        SDL_SetWindowSize(window_, r.w, r.h);
        covering_ = true;
        return;
    }
    // A window opened full screen is still full screen to SDL; its size is
    // set back by hand below, since nobody answers SDL's own request.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
    covering_ = false;
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    const int x = windowed_.x ? *windowed_.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = windowed_.y ? *windowed_.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowPosition(window_, x, y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
}

void Display::SetFullScreen(bool on) {
    if (!window_ || on == FullScreen()) return;
    // Without a window manager SDL's request goes unanswered while SDL takes
    // the window as display-sized, and the game would draw a picture the
    // window cannot show.
    if (!HasWindowManager(window_)) {
        CoverDisplay(on);
        Refresh();
        return;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("Display: full screen could not be {}: {}", on ? "entered" : "left", SDL_GetError());
        return;
    }
    Refresh();
}

std::vector<DesktopRect> Display::Desktops() {
    std::vector<DesktopRect> out;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

}  // namespace Engine
