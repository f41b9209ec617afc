#pragma once
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/WorldRenderer.h"

#include <memory>

namespace Engine {

/// Draws a mesh through the camera with its object's full 3D placement:
/// triangles facing away are dropped, the rest are sorted far to near and
/// shaded flat from their normals by one fixed light. A disc mesh seen
/// face-on is drawn as one pre-shaded picture, which is what keeps a board
/// of hundreds of coins cheap in software.
class MeshRenderer : public WorldRenderer {
public:
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;

    bool Render(const RenderContext& context) override;

    /// Brightness (0..1) of a face whose outward world normal is `normal`; a
    /// face turned straight at the camera is at full brightness.
    static float Shade(Vector3 normal);
    /// Whether the last Render took the face-on picture path (diagnostics, tests).
    bool lastDrawnAsDisc() const { return lastDisc_; }

private:
    bool RenderDisc(const RenderContext& ctx, Vector3 viewPos, Vector3 axisX, Vector3 axisY, Vector3 axisZ,
                    Color tint);
    bool lastDisc_ = false;
};

}  // namespace Engine
