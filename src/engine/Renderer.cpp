#include "engine/Renderer.h"

#include "engine/Camera.h"
#include "engine/Display.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/SdlGraphics.h"
#include "engine/VisualHash.h"
#include "engine/WorldRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

namespace Engine {

namespace {
// Variants and textures nothing drew lately are swept this often; textures of
// dead images go on every drawn frame, since text and other generated
// pictures come and go all the time.
constexpr int SweepEveryFrames = 120;
// A look of a mesh (a coin at rest at its angle) not drawn this long is
// painted again if it comes back.
constexpr int BakedLookLifetimeFrames = 600;

struct Queued {
    WorldRenderer* renderer;
    int sortingOrder;
    float depth;
};
}  // namespace

std::vector<ScreenPass*>& Renderer::PassRegistry() {
    static std::vector<ScreenPass*> passes;
    return passes;
}

void Renderer::AddScreenPass(ScreenPass* pass) {
    auto& r = PassRegistry();
    if (pass && std::find(r.begin(), r.end(), pass) == r.end()) r.push_back(pass);
}

void Renderer::RemoveScreenPass(ScreenPass* pass) {
    auto& r = PassRegistry();
    r.erase(std::remove(r.begin(), r.end(), pass), r.end());
}

const std::vector<ScreenPass*>& Renderer::ScreenPasses() { return PassRegistry(); }

Renderer::Renderer(Display& display)
    : display_(display), graphics_(std::make_unique<SdlGraphics>(display.renderer(), display.software(), display.surface())) {}

Renderer::~Renderer() = default;

Graphics& Renderer::graphics() { return *graphics_; }

size_t Renderer::TextureCount() const { return graphics_->textures().Count(); }

size_t Renderer::BakedBytes() const { return graphics_->textures().VariantBytes(); }

void Renderer::ReleaseUnused() {
    graphics_->textures().Sweep(true);
    Mesh::ReleaseBaked(std::numeric_limits<int>::max());
}

void Renderer::DrawPasses(const Camera* camera) {
    // Copied, because a pass may register or remove passes while drawing.
    std::vector<ScreenPass*> passes;
    for (ScreenPass* p : PassRegistry())
        if (p->camera == camera && p->draw) passes.push_back(p);
    std::stable_sort(passes.begin(), passes.end(),
                     [](const ScreenPass* a, const ScreenPass* b) { return a->sortingOrder < b->sortingOrder; });
    for (ScreenPass* p : passes) {
        graphics_->SetClip(std::nullopt);
        p->draw(*graphics_);
    }
}

void Renderer::DrawFrame() {
    display_.Refresh();
    graphics_->BeginFrame();
    WorldRenderer::BeginRenderFrame();

    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Nothing may show last frame's pixels, unless the first camera paints
    // over the whole output anyway.
    const bool firstCovers = !cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor &&
                             cameras.front()->rect == Rect{0, 0, 1, 1};
    if (!firstCovers) graphics_->Clear(Color::Black());

    std::vector<Queued> queue;
    for (Camera* cam : cameras) {
        RenderContext ctx(*graphics_, *cam);
        if (ctx.viewport.width <= 0 || ctx.viewport.height <= 0) continue;
        graphics_->SetBaseClip(ctx.viewport);
        if (cam->clearFlags == CameraClearFlags::SolidColor) graphics_->Clear(cam->backgroundColor);

        queue.clear();
        for (WorldRenderer* r : WorldRenderer::All()) {
            if (!(cam->cullingMask & LayerMask::Bit(r->gameObject().layer()))) continue;
            const float depth = Vector3::Dot(r->SortPoint() - ctx.cameraPosition, ctx.forward);
            if (depth < cam->nearClipPlane || depth > cam->farClipPlane) continue;
            queue.push_back({r, r->sortingOrder, depth});
        }
        std::stable_sort(queue.begin(), queue.end(), [](const Queued& a, const Queued& b) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            return a.depth > b.depth;
        });
        for (const Queued& q : queue)
            if (q.renderer->Render(ctx)) q.renderer->MarkVisible();

        DrawPasses(cam);
    }
    graphics_->SetBaseClip(std::nullopt);
    DrawPasses(nullptr);
    graphics_->SetClip(std::nullopt);
}

bool& Renderer::RedrawRequested() {
    static bool requested = false;
    return requested;
}

void Renderer::RequestRedraw() { RedrawRequested() = true; }

std::optional<uint64_t> Renderer::VisualState() const {
    VisualHash h;
    h.Add(display_.pixelWidth()), h.Add(display_.pixelHeight());
    for (const Camera* cam : Camera::allCameras()) {
        h.Add(static_cast<const void*>(cam));
        const Transform& t = cam->transform();
        h.Add(t.position()), h.Add(t.rotation());
        h.Add(cam->orthographicSize), h.Add(cam->nearClipPlane), h.Add(cam->farClipPlane);
        h.Add(static_cast<uint64_t>(cam->cullingMask)), h.Add(cam->depth);
        h.Add(static_cast<int>(cam->clearFlags)), h.Add(cam->backgroundColor), h.Add(cam->rect);
    }
    for (const WorldRenderer* r : WorldRenderer::All()) {
        h.Add(static_cast<const void*>(r));
        const Transform& t = r->transform();
        h.Add(t.position()), h.Add(t.rotation()), h.Add(t.lossyScale());
        h.Add(r->gameObject().layer()), h.Add(r->sortingOrder);
        r->AddVisualState(h);
    }
    for (const ScreenPass* p : PassRegistry()) {
        if (!p->draw) continue;
        if (!p->hash) return std::nullopt;
        h.Add(static_cast<const void*>(p)), h.Add(static_cast<const void*>(p->camera)), h.Add(p->sortingOrder);
        p->hash(h);
    }
    return h.Value();
}

void Renderer::Render() {
    if (!drawEveryFrame_) {
        // Nobody looks at these frames: keep the screen size current and
        // draw only when a frame is captured.
        display_.Refresh();
        return;
    }
    // A frame that would show what is already on screen is not drawn: an idle
    // board costs no rasterising, and the loop may sleep on FramesUnchanged.
    display_.Refresh();
    const std::optional<uint64_t> state = VisualState();
    if (state && shownState_ == state && !RedrawRequested()) {
        ++framesUnchanged_;
        return;
    }
    RedrawRequested() = false;
    framesUnchanged_ = 0;
    DrawFrame();
    display_.Present();
    shownState_ = state;
    if (++framesDrawn_ % SweepEveryFrames == 0) {
        graphics_->textures().Sweep();
        Mesh::ReleaseBaked(WorldRenderer::Frame() - BakedLookLifetimeFrames);
    } else
        graphics_->textures().ReleaseDead();
}

Image Renderer::CaptureFrame() {
    DrawFrame();
    Image img(display_.pixelWidth(), display_.pixelHeight());
    if (img.Empty()) return img;
    if (SDL_RenderReadPixels(display_.renderer(), nullptr, Image::SdlFormat(), img.pixels.data(), img.width * 4) !=
        0) {
        Log::Errorf("Renderer: cannot read the frame: {}", SDL_GetError());
        return Image();
    }
    // The output has no meaningful alpha; a screenshot is opaque.
    for (Color32& p : img.pixels) p.a = 255;
    return img;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    Image img = CaptureFrame();
    if (img.Empty()) {
        if (error) *error = "Cannot write " + path + ": no frame was drawn";
        return false;
    }
    if (!img.SavePng(path, error)) return false;
    Log::Infof("Renderer: screenshot {} ({}x{})", path, img.width, img.height);
    return true;
}

}  // namespace Engine
