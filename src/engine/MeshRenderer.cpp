#include "engine/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Towards the light: from the upper left, in front of the board.
const Vector3 LightDirection = Vector3{-0.35f, 0.55f, -0.75f}.Normalized();
constexpr float Ambient = 0.42f;
// Scaled so a face turned straight at the camera (normal −z) is at full brightness.
const float Diffuse = (1 - Ambient) / Vector3::Dot({0, 0, -1}, LightDirection);

// Within this angle of face-on, a coin's rim is under a pixel wide at board sizes.
const float FaceOnCos = std::cos(4.0f * Deg2Rad);
constexpr int MaxDiscDiameter = 1024;
constexpr size_t MaxBakedDiscsPerMesh = 24;

float ShadeDot(float d) { return std::clamp(Ambient + Diffuse * std::max(0.0f, d), 0.0f, 1.0f); }

Color SampleBilinear(const Image& img, float u, float v) {
    const float x = u * img.width - 0.5f, y = v * img.height - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int px, int py) {
        px = std::clamp(px, 0, img.width - 1);
        py = std::clamp(py, 0, img.height - 1);
        return img.At(px, py).ToColor();
    };
    const Color a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Premultiplied while filtering, so transparent texels do not darken edges.
    auto pm = [](Color k) { return Color{k.r * k.a, k.g * k.a, k.b * k.a, k.a}; };
    const Color top = Color::Lerp(pm(a), pm(b), fx), bottom = Color::Lerp(pm(c), pm(d), fx);
    Color r = Color::Lerp(top, bottom, fy);
    if (r.a > 1e-6f) {
        r.r /= r.a;
        r.g /= r.a;
        r.b /= r.a;
    }
    return r;
}

std::shared_ptr<const Image> BakeDisc(const Image* face, Color capColor, Color tint, int d, int angle, bool mirrored) {
    auto out = std::make_shared<Image>(d, d);
    // Shrink the face to the disc's size first (area-averaged), so the
    // per-pixel lookups below do not alias.
    Image scaled;
    if (face) {
        scaled = Image(d, d);
        Painter(scaled).DrawImage(*face, {0, 0, static_cast<float>(d), static_cast<float>(d)});
    }
    const float c = std::cos(angle * Deg2Rad), s = std::sin(angle * Deg2Rad), m = mirrored ? -1.0f : 1.0f;
    const float r = d / 2.0f;
    const Color base = capColor * tint;
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            const float dx = x + 0.5f - r, dy = -(y + 0.5f - r);  // view plane, y up, in pixels
            const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) {
                out->At(x, y) = {0, 0, 0, 0};
                continue;
            }
            // Back from the view plane to the cap's own axes.
            const float lx = (c * dx + s * dy) / r, ly = m * (-s * dx + c * dy) / r;
            Color k = face ? SampleBilinear(scaled, 0.5f + lx / 2, 0.5f - ly / 2) : Color::White();
            k = k * base;
            k.a *= cover;
            out->At(x, y) = Color32::From(k);
        }
    }
    return out;
}
}  // namespace

float MeshRenderer::Shade(Vector3 normal) { return ShadeDot(Vector3::Dot(normal.Normalized(), LightDirection)); }

bool MeshRenderer::RenderDisc(const RenderContext& ctx, Vector3 viewPos, Vector3 ax, Vector3 ay, Vector3 az,
                              Color tint) {
    const Mesh::Disc& disc = *mesh->disc;
    const bool front = az.z > 0;  // the local −z cap looks at the camera
    const Vector3 capCentre = viewPos + az * (front ? -disc.height / 2 : disc.height / 2);
    const float scale = std::sqrt(ax.x * ax.x + ax.y * ax.y);
    const int d = static_cast<int>(std::lround(2 * disc.radius * scale * ctx.pixelsPerUnit));
    if (d < 1) return false;
    if (d > MaxDiscDiameter) return false;
    const Vector3 target = ctx.ViewToTarget(capCentre);
    const float half = d / 2.0f;
    const Rect& vp = ctx.viewport;
    if (target.x + half < vp.x || target.x - half > vp.x + vp.width || target.y + half < vp.y ||
        target.y - half > vp.y + vp.height)
        return true;  // handled (off screen), nothing to draw

    const Vector3 normal = front ? -az : az;
    const float light = ShadeDot(Vector3::Dot(normal.Normalized(), ctx.inverseRotation * LightDirection));
    const Color32 key = Color32::From({tint.r * light, tint.g * light, tint.b * light, 1});
    int angle = static_cast<int>(std::lround(std::atan2(ax.y, ax.x) * Rad2Deg)) % 360;
    if (angle < 0) angle += 360;
    const bool mirrored = ax.x * ay.y - ay.x * ax.y < 0;

    const Mesh::SubMesh& caps = mesh->subMeshes[disc.capSubMesh];
    std::shared_ptr<const Image> face = material && material->mainTexture && caps.image ? material->mainTexture : caps.image;
    const Color capColor = caps.triangles.empty() || mesh->colors.empty() ? Color::White() : mesh->colors[caps.triangles[0]];

    static uint64_t useCounter = 0;
    ++useCounter;
    std::shared_ptr<const Image> picture;
    for (auto& b : mesh->bakedDiscs) {
        if (b.diameter != d || b.angle != angle || b.mirrored != mirrored || !(b.tint == key)) continue;
        // A face that died and a new one at the same address never match: the
        // weak handle of the old one reads empty.
        if (b.face.lock() != face) continue;
        b.lastUsed = useCounter;
        picture = b.image;
        break;
    }
    if (!picture) {
        auto& baked = mesh->bakedDiscs;
        std::erase_if(baked, [](const Mesh::BakedDisc& b) { return b.hadFace && b.face.expired(); });
        if (baked.size() >= MaxBakedDiscsPerMesh)
            baked.erase(std::min_element(baked.begin(), baked.end(),
                                         [](auto& x, auto& y) { return x.lastUsed < y.lastUsed; }));
        Mesh::BakedDisc b;
        b.face = face;
        b.hadFace = face != nullptr;
        b.tint = key;
        b.diameter = d;
        b.angle = angle;
        b.mirrored = mirrored;
        b.image = BakeDisc(face.get(), capColor, key.ToColor(), d, angle, mirrored);
        b.lastUsed = useCounter;
        picture = b.image;
        baked.push_back(std::move(b));
    }
    const float left = std::round(target.x - half), top = std::round(target.y - half);
    ctx.graphics.DrawImage(picture, {}, {left, top, static_cast<float>(d), static_cast<float>(d)},
                           {1, 1, 1, tint.a});
    lastDisc_ = true;
    return true;
}

bool MeshRenderer::Render(const RenderContext& ctx) {
    lastDisc_ = false;
    if (!mesh || mesh->vertices.empty()) return false;
    const Color tint = material ? material->color : Color::White();
    if (tint.a <= 0) return false;
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const Quaternion q = ctx.inverseRotation * t.rotation();  // local to view
    const Vector3 viewPos = ctx.ToView(t.position());
    const Vector3 ax = q * Vector3{scale.x, 0, 0}, ay = q * Vector3{0, scale.y, 0}, az = q * Vector3{0, 0, scale.z};

    if (mesh->disc && mesh->disc->capSubMesh < static_cast<int>(mesh->subMeshes.size())) {
        const float lx = std::sqrt(ax.x * ax.x + ax.y * ax.y), ly = std::sqrt(ay.x * ay.x + ay.y * ay.y);
        const float axisZ = std::fabs(az.Normalized().z);
        if (axisZ >= FaceOnCos && lx > 0 && std::fabs(lx - ly) <= 0.02f * lx) {
            if (RenderDisc(ctx, viewPos, ax, ay, az, tint)) return lastDisc_;
        }
    }

    static thread_local std::vector<Vector3> view, target;
    const size_t n = mesh->vertices.size();
    view.resize(n);
    target.resize(n);
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh->vertices[i];
        view[i] = viewPos + ax * p.x + ay * p.y + az * p.z;
        target[i] = ctx.ViewToTarget(view[i]);
        minX = std::min(minX, target[i].x);
        maxX = std::max(maxX, target[i].x);
        minY = std::min(minY, target[i].y);
        maxY = std::max(maxY, target[i].y);
    }
    const Rect& vp = ctx.viewport;
    if (maxX < vp.x || minX > vp.x + vp.width || maxY < vp.y || minY > vp.y + vp.height) return false;

    // A mirroring scale turns every triangle inside out.
    const bool inverted = scale.x * scale.y * scale.z < 0;
    const Vector3 light = ctx.inverseRotation * LightDirection;
    struct Tri {
        float depth;
        int sub;
        int first;  // index into the sub-mesh's triangle list
        float shade;
    };
    static thread_local std::vector<Tri> tris;
    tris.clear();
    for (int s = 0; s < static_cast<int>(mesh->subMeshes.size()); ++s) {
        const auto& idx = mesh->subMeshes[s].triangles;
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            const Vector3 a = view[idx[k]], b = view[idx[k + 1]], c = view[idx[k + 2]];
            Vector3 nrm = Vector3::Cross(b - a, c - a);
            if (inverted) nrm = -nrm;
            if (nrm.z >= 0) continue;  // facing away from the camera, or edge-on
            const float shade = ShadeDot(Vector3::Dot(nrm.Normalized(), light));
            tris.push_back({(a.z + b.z + c.z) / 3, s, static_cast<int>(k), shade});
        }
    }
    if (tris.empty()) return false;
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) { return x.depth > y.depth; });

    static thread_local std::vector<GraphicsVertex> out;
    const bool hasColors = mesh->colors.size() == n, hasUv = mesh->uv.size() == n;
    size_t i = 0;
    while (i < tris.size()) {
        const Mesh::SubMesh& sub = mesh->subMeshes[tris[i].sub];
        std::shared_ptr<const Image> image = sub.image && material && material->mainTexture ? material->mainTexture : sub.image;
        out.clear();
        size_t j = i;
        for (; j < tris.size(); ++j) {
            const Mesh::SubMesh& sj = mesh->subMeshes[tris[j].sub];
            const std::shared_ptr<const Image>& img =
                sj.image && material && material->mainTexture ? material->mainTexture : sj.image;
            if (img != image) break;
            for (int c = 0; c < 3; ++c) {
                const int vi = sj.triangles[tris[j].first + c];
                Color col = hasColors ? mesh->colors[vi] : Color::White();
                col = col * tint;
                col.r *= tris[j].shade;
                col.g *= tris[j].shade;
                col.b *= tris[j].shade;
                out.push_back({target[vi].xy(), col, hasUv ? mesh->uv[vi] : Vector2{}});
            }
        }
        ctx.graphics.DrawGeometry(image, out);
        i = j;
    }
    return true;
}

}  // namespace Engine
