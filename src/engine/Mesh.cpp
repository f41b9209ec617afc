/*
 * Builds coin and box geometry as indexed triangles and keeps a process-wide list of the meshes
 * now alive. Each constructor enters the new object in the list and the destructor takes it out,
 * so ReleaseBaked can reach the cached pictures of every mesh without knowing who owns it. The
 * list has no lock, so making, destroying and releasing meshes must not overlap between threads.
 */
#include "engine/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {

int Mesh::triangleCount() const {
    int n = 0;
    // Rounds down, so one or two indices left over at the end of a list count as no triangle.
    for (auto& s : subMeshes) n += static_cast<int>(s.triangles.size() / 3);
    return n;
}

namespace {
// Never freed: a mesh held by a static made before this list would otherwise
// leave itself from an already destroyed list at exit.
std::vector<const Mesh*>& LiveMeshes() {
    static auto* meshes = new std::vector<const Mesh*>();
    return *meshes;
}
}  // namespace

Mesh::Mesh() { LiveMeshes().push_back(this); }

// Written out because the copy must enter the list as well; a field added to Mesh has to be added
// here by hand. With this declared there is no implicit move constructor, so moving a mesh copies
// it.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices), colors(other.colors), uv(other.uv), subMeshes(other.subMeshes), disc(other.disc),
      baked(other.baked) {
    LiveMeshes().push_back(this);
}

Mesh::~Mesh() { std::erase(LiveMeshes(), this); }

void Mesh::ReleaseBaked(int before) {
    // The bound is exclusive: with before = 100 a look of frame 99 goes and one of frame 100
    // stays. Pointers into baked do not survive this.
    for (const Mesh* m : LiveMeshes()) std::erase_if(m->baked, [&](const Baked& b) { return b.frame < before; });
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, std::shared_ptr<const Image> faceImage,
                                     Color sideColor) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    const float hz = height / 2;
    const bool textured = faceImage && !faceImage->Empty();
    // Vertex colour multiplies the texture, so white shows the picture unchanged.
    const Color capColor = textured ? Color::White() : sideColor;
    // Grows the three arrays together, since BuildTriangles ignores colours or uv whose count
    // differs from the vertices.
    auto add = [&](Vector3 p, Color c, Vector2 uv) {
        m->vertices.push_back(p);
        m->colors.push_back(c);
        m->uv.push_back(uv);
        return static_cast<int>(m->vertices.size()) - 1;
    };
    auto capUv = [&](float x, float y) { return Vector2{0.5f + x / (2 * radius), 0.5f - y / (2 * radius)}; };

    SubMesh caps;
    caps.image = textured ? faceImage : nullptr;
    SubMesh rim;
    for (int face = 0; face < 2; ++face) {
        const float z = face == 0 ? -hz : hz;
        const int centre = add({0, 0, z}, capColor, capUv(0, 0));
        std::vector<int> ring;
        for (int i = 0; i < segments; ++i) {
            const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(segments);
            const float x = radius * std::cos(a), y = radius * std::sin(a);
            ring.push_back(add({x, y, z}, capColor, capUv(x, y)));
        }
        for (int i = 0; i < segments; ++i) {
            // The remainder closes the ring: with 8 segments the last side joins ring[7] to
            // ring[0].
            const int a = ring[i], b = ring[(i + 1) % segments];
            // The front cap (towards −z) faces −z, the back cap +z.
            if (face == 0)
                caps.triangles.insert(caps.triangles.end(), {centre, b, a});
            else
                caps.triangles.insert(caps.triangles.end(), {centre, a, b});
        }
    }
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * Pi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float c0 = radius * std::cos(a0), s0 = radius * std::sin(a0);
        const float c1 = radius * std::cos(a1), s1 = radius * std::sin(a1);
        // Rim sides share no vertices with the caps or each other; 8 segments give 18 cap and 32
        // rim vertices.
        const int f0 = add({c0, s0, -hz}, sideColor, {}), f1 = add({c1, s1, -hz}, sideColor, {});
        const int b0 = add({c0, s0, hz}, sideColor, {}), b1 = add({c1, s1, hz}, sideColor, {});
        rim.triangles.insert(rim.triangles.end(), {f0, f1, b0, f1, b1, b0});
    }
    m->subMeshes.push_back(std::move(caps));
    m->subMeshes.push_back(std::move(rim));
    // The 0 is the index of caps, which therefore has to be pushed first.
    m->disc = Disc{radius, height, 0};
    return m;
}

namespace {
std::shared_ptr<Mesh> MakeBox(Vector3 size, std::shared_ptr<const Image> image, Color color) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    // Each face: outward normal n, and u (image right) and v (image down) as
    // seen from outside, with u × v = n so both triangles face outwards.
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    Mesh::SubMesh sub;
    sub.image = image;
    for (const Face& f : faces) {
        // For size (2, 4, 6) the +x face has c = (1, 0, 0), u = (0, 0, 3) and v = (0, -2, 0).
        const Vector3 c = Vector3::Scale(f.n, h);
        const Vector3 u = Vector3::Scale(f.u, h), v = Vector3::Scale(f.v, h);
        const int base = static_cast<int>(m->vertices.size());
        const Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            m->vertices.push_back(corners[i]);
            m->colors.push_back(color);
            m->uv.push_back(uvs[i]);
        }
        sub.triangles.insert(sub.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->subMeshes.push_back(std::move(sub));
    return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vector3 size, std::shared_ptr<const Image> image) {
    return MakeBox(size, std::move(image), Color::White());
}

std::shared_ptr<Mesh> Mesh::Box(Vector3 size, Color color) { return MakeBox(size, nullptr, color); }

}  // namespace Engine
