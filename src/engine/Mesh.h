#pragma once
#include "engine/Image.h"
#include "engine/Math.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

/// Triangles in the object's local space. Each sub-mesh is a list of vertex
/// indices, three per triangle, drawn with its image (or untextured). The
/// outward side of a triangle (a, b, c) is the direction of (b − a) × (c − a);
/// triangles seen from the other side are not drawn.
struct Mesh {
    struct SubMesh {
        std::vector<int> triangles;
        std::shared_ptr<const Image> image;
    };
    /// A flat cylinder around local z: seen face-on it is a disc, which the
    /// renderer can draw as one pre-shaded picture instead of triangles.
    struct Disc {
        float radius = 0;
        float height = 0;
        int capSubMesh = 0;
    };

    std::vector<Vector3> vertices;
    std::vector<Color> colors;  // per vertex; empty = white
    std::vector<Vector2> uv;    // per vertex, 0..1 over the image (rows down); empty = none
    std::vector<SubMesh> subMeshes;
    std::optional<Disc> disc;

    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other) = default;
    ~Mesh();

    int triangleCount() const;

    /// A coin: a cylinder of `segments` sides around local z, centred on the
    /// origin. Both caps show `faceImage` (the whole image over the cap's
    /// square; untextured `sideColor` when none), the rim is `sideColor`.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments,
                                          std::shared_ptr<const Image> faceImage, Color sideColor);
    /// A box centred on the origin; every face shows `image` upright as seen
    /// from outside.
    static std::shared_ptr<Mesh> Box(Vector3 size, std::shared_ptr<const Image> image);
    static std::shared_ptr<Mesh> Box(Vector3 size, Color color);

    /// Pictures of the mesh baked by MeshRenderer for one look (orientation
    /// towards the camera, size in pixels, light, tint), kept with the mesh so
    /// they go when it goes.
    struct Baked {
        std::array<int, 13> key{};
        std::weak_ptr<const Image> face;  // the texture the picture was made from
        bool hadFace = false;
        std::shared_ptr<const Image> image;  // empty while asked for only once
        Vector2 origin;                      // pixel of the object's origin in the picture
        int requests = 0;
        uint64_t lastUsed = 0;
        int frame = 0;  // the render frame it was last asked for in
    };
    mutable std::vector<Baked> baked;

    /// Drops, from every mesh alive, the baked looks not asked for since
    /// render frame `before` (all of them with INT_MAX): a level's coins rest
    /// at looks of their own, and meshes shared across levels would otherwise
    /// keep every old level's pictures.
    static void ReleaseBaked(int before);
};

}  // namespace Engine
