#pragma once
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Runtime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Display;
class SdlGraphics;

/// Draws the frame: every enabled camera from the lowest depth up, each with
/// its world renderers (culling mask against the object's layer, then
/// sortingOrder, then far to near) followed by the screen passes rendering
/// through it; overlay passes (no camera) come last. Then presents.
class Renderer : public EngineSystem {
public:
    explicit Renderer(Display& display);
    ~Renderer() override;

    void Render() override;
    /// Frees textures of images that no longer exist and baked variants
    /// nothing drew lately.
    void ReleaseUnused() override;

    /// Draws the current state into the output without presenting it.
    void DrawFrame();
    /// Draws the current state and returns it as an image.
    Image CaptureFrame();
    /// Writes what a player would see now as PNG; false (logged) on failure.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    /// Off, frames are drawn only when captured (CaptureFrame, SaveScreenshot):
    /// what a headless run does, since no one sees its frames.
    void SetDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
    bool drawEveryFrame() const { return drawEveryFrame_; }

    /// A digest of everything the next frame would show (cameras, renderers
    /// and their placement, screen passes, output size); see VisualHash.
    /// Nullopt when some screen pass cannot tell, so every frame must be drawn.
    std::optional<uint64_t> VisualState() const;
    /// Frames in a row that Render left the screen as it was because nothing
    /// on it changed; 0 right after a drawn frame. The frame loop sleeps on it.
    int FramesUnchanged() const { return framesUnchanged_; }
    /// Frames Render has drawn and presented.
    int FramesDrawn() const { return framesDrawn_; }
    /// The next Render draws even if nothing seems to have changed: the window
    /// system lost the picture (uncovered, restored) or something off the
    /// digest changed. Works whether or not a Renderer exists.
    static void RequestRedraw();

    Graphics& graphics();
    Display& display() { return display_; }
    /// Uploaded textures (base images and baked variants), for diagnostics.
    size_t TextureCount() const;
    /// Bytes the baked copies of pictures hold, for diagnostics.
    size_t BakedBytes() const;

    /// Screen passes (canvases) are registered while they are enabled; the
    /// pass stays owned by the caller and is read every frame, so its camera
    /// and sortingOrder may change at any time. Equal orders draw in the
    /// order of registration. Works whether or not a Renderer exists yet.
    static void AddScreenPass(ScreenPass* pass);
    static void RemoveScreenPass(ScreenPass* pass);
    static const std::vector<ScreenPass*>& ScreenPasses();

private:
    Display& display_;
    std::unique_ptr<SdlGraphics> graphics_;
    int framesDrawn_ = 0;
    int framesUnchanged_ = 0;
    bool drawEveryFrame_ = true;
    std::optional<uint64_t> shownState_;
    static bool& RedrawRequested();
    static std::vector<ScreenPass*>& PassRegistry();
    void DrawPasses(const Camera* camera);
};

}  // namespace Engine
