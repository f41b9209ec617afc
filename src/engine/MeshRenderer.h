#pragma once
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/WorldRenderer.h"

#include <array>
#include <memory>
#include <vector>

namespace Engine {

class Graphics;

/// Draws a mesh through the camera with its object's full 3D placement:
/// triangles facing away are dropped, the rest are sorted far to near and
/// shaded flat from their normals by one fixed light.
///
/// Software rendering of triangles is slow, so two kinds of picture stand in
/// for them: a disc mesh seen face-on is drawn as one pre-shaded disc, and any
/// look (orientation, size, tint) asked for a second time, by the same object
/// on a later frame or by another object, is drawn once into a picture that
/// is then reused. Only objects that keep turning use triangles every frame.
class MeshRenderer : public WorldRenderer {
public:
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;

    bool Render(const RenderContext& context) override;
    void AddVisualState(VisualHash& hash) const override;

    /// Brightness (0..1) of a face whose outward world normal is `normal`; a
    /// face turned straight at the camera is at full brightness.
    static float Shade(Vector3 normal);
    /// How the last Render drew (diagnostics, tests).
    bool lastDrawnAsDisc() const { return lastDisc_; }
    bool lastDrawnAsPicture() const { return lastBaked_; }

private:
    struct Triangle;
    struct Placement {
        Vector3 position;    // of the object's origin, view space
        Vector3 ax, ay, az;  // the object's scaled local axes, view space
        bool inverted = false;
        Vector3 light;  // towards the light, view space
        float pixelsPerUnit = 1;
        Vector2 centre;  // output pixel of the view axis
        Color tint;
    };
    const std::shared_ptr<const Image>& ImageOf(const Mesh::SubMesh& sub) const;
    std::shared_ptr<const Image> OverrideImage() const;
    bool BuildTriangles(const Placement& at, std::vector<Triangle>& out, Rect& bounds) const;
    static void DrawTriangles(Graphics& g, const std::vector<Triangle>& tris);
    static std::shared_ptr<const Image> Rasterize(const std::vector<Triangle>& tris, Vector2 origin, int w, int h);
    Mesh::Baked* FindBaked(const std::array<int, 13>& key, const std::shared_ptr<const Image>& face) const;
    static bool DrawPicture(const RenderContext& ctx, const std::shared_ptr<const Image>& image, Vector2 topLeft,
                            float alpha);
    bool RenderDisc(const RenderContext& ctx, const Placement& at);
    bool lastDisc_ = false;
    bool lastBaked_ = false;
};

}  // namespace Engine
