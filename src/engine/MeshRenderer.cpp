/*
 * Draws a mesh onto a 2D target by one of three routes: a round picture or single square for a
 * disc seen face-on, a cached picture of a repeated look, or depth-sorted triangles. Render works
 * out the placement in view space and picks the route; BuildTriangles feeds both DrawTriangles,
 * which draws at once, and Rasterize, which makes the cached picture. FindBaked keeps the pictures
 * in the mesh, so renderers that share a mesh share them. RenderDisc sets lastDisc_ once it takes
 * an object on, and Render reads it to tell a refusal from a disc that is off screen.
 */
#include "engine/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/VisualHash.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Looks at the four corner pixels alone, as a sign that the image is a round cut-out that can be
// drawn as a square without its corners showing.
bool CornersClear(const Image& img) {
    return img.At(0, 0).a == 0 && img.At(img.width - 1, 0).a == 0 && img.At(0, img.height - 1).a == 0 &&
           img.At(img.width - 1, img.height - 1).a == 0;
}

// Towards the light: from the upper left, in front of the board.
const Vector3 LightDirection = Vector3{-0.35f, 0.55f, -0.75f}.Normalized();
// The brightness left to a face turned away from the light. Diffuse below reads LightDirection
// while it is initialised, so the definitions have to stay in this order.
constexpr float Ambient = 0.42f;
// Scaled so a face turned straight at the camera (normal −z) is at full brightness.
const float Diffuse = (1 - Ambient) / Vector3::Dot({0, 0, -1}, LightDirection);

// Within this angle of face-on, a coin's rim is under a pixel wide at board sizes.
const float FaceOnCos = std::cos(4.0f * Deg2Rad);
constexpr int MaxDiscDiameter = 1024;
// A look with a longer side than this gets no picture and is drawn as triangles each time.
constexpr int MaxBakedSide = 512;
constexpr size_t MaxBakedPerMesh = 64;
// First entry of a key, so that a disc look and a picture look never compare equal whatever their
// other numbers are.
enum : int { KindDisc = 1, KindPicture = 2 };

// A face turned straight at the light would reach about 1.19, more than one facing the camera,
// hence the upper clamp.
float ShadeDot(float d) { return std::clamp(Ambient + Diffuse * std::max(0.0f, d), 0.0f, 1.0f); }

// Red is widened to unsigned before the shift, as 255 << 24 does not fit an int. The result may be
// negative, which does not matter because keys are only compared for equality.
int Packed(Color32 c) { return static_cast<int>(static_cast<uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a); }

Color SampleBilinear(const Image& img, float u, float v) {
    // Texel centres lie at half positions: with width 4, u = 0.5 gives x = 1.5, an even mix of
    // texels 1 and 2. At u = 0 the left neighbour is -1, which the clamp in at() turns into the
    // edge texel.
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
    // Back to straight alpha; a nearly transparent result is left as it is to avoid dividing by
    // zero.
    if (r.a > 1e-6f) {
        r.r /= r.a;
        r.g /= r.a;
        r.b /= r.a;
    }
    return r;
}

uint8_t ShadeToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// "Over" onto straight alpha.
void BlendOver(Color32& dst, Color src) {
    if (src.a <= 0) return;
    if (src.a >= 1) {
        dst = {ShadeToByte(src.r), ShadeToByte(src.g), ShadeToByte(src.b), 255};
        return;
    }
    const Color d = dst.ToColor();
    // Cannot be zero here, since src.a is above zero, so the division in mix is defined. Over an
    // empty pixel a source of alpha 0.5 keeps its own colour and gives a = 0.5.
    const float a = src.a + d.a * (1 - src.a);
    const auto mix = [&](float s, float t) { return (s * src.a + t * d.a * (1 - src.a)) / a; };
    dst = Color32::From({mix(src.r, d.r), mix(src.g, d.g), mix(src.b, d.b), a});
}

// Works backwards from each output pixel to the point of the cap it shows, which leaves no holes.
// The angle is in degrees, counter-clockwise on screen; the tint already holds the light.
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
            // A ramp one pixel wide smooths the edge: with d = 10, a distance of 4.5 from the
            // middle is fully covered, 5 half and 5.5 not at all.
            const float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) {
                out->At(x, y) = {0, 0, 0, 0};
                continue;
            }
            // Back from the view plane to the cap's own axes.
            const float lx = (c * dx + s * dy) / r, ly = m * (-s * dx + c * dy) / r;
            Color k = face ? SampleBilinear(scaled, 0.5f + lx / 2, 0.5f - ly / 2) : Color::White();
            k = k * base;
            // The pixel has straight alpha, so coverage scales alpha alone and leaves the colour.
            k.a *= cover;
            out->At(x, y) = Color32::From(k);
        }
    }
    return out;
}

}  // namespace

struct MeshRenderer::Triangle {
    Vector3 p[3];  // output pixels, z = view depth
    Color c[3];
    Vector2 uv[3];
    // Points at the handle held by the sub-mesh or the material, which saves a reference count per
    // triangle. It is valid only while those stay unchanged, so a list must not be kept for a
    // later draw.
    const std::shared_ptr<const Image>* image;
    float depth;
};

// Takes a world-space normal of any length but zero. Drawing uses ShadeDot directly instead, with
// the light turned into view space.
float MeshRenderer::Shade(Vector3 normal) { return ShadeDot(Vector3::Dot(normal.Normalized(), LightDirection)); }

// The material's texture replaces an image but never adds one, so an untextured sub-mesh such as a
// coin's rim stays untextured.
const std::shared_ptr<const Image>& MeshRenderer::ImageOf(const Mesh::SubMesh& sub) const {
    return sub.image && material && material->mainTexture ? material->mainTexture : sub.image;
}

// The part of the look that the integer key cannot hold. The mesh's own images, vertices and
// colours are in neither, so after editing a mesh its baked list has to be cleared for the change
// to show in pictures.
std::shared_ptr<const Image> MeshRenderer::OverrideImage() const {
    return material && material->mainTexture ? material->mainTexture : nullptr;
}

// Turns the mesh into shaded triangles in output pixels, ordered far to near, and gives the
// rectangle around them. Returns false, with bounds untouched, when no triangle faces the camera.
bool MeshRenderer::BuildTriangles(const Placement& at, std::vector<Triangle>& out, Rect& bounds) const {
    out.clear();
    // Scratch space kept between calls to save an allocation per draw.
    static thread_local std::vector<Vector3> view;
    const size_t n = mesh->vertices.size();
    view.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh->vertices[i];
        view[i] = at.position + at.ax * p.x + at.ay * p.y + at.az * p.z;
    }
    const bool hasColors = mesh->colors.size() == n, hasUv = mesh->uv.size() == n;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const Mesh::SubMesh& sub : mesh->subMeshes) {
        const std::shared_ptr<const Image>& image = ImageOf(sub);
        const auto& idx = sub.triangles;
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            const int i0 = idx[k], i1 = idx[k + 1], i2 = idx[k + 2];
            // Triangles with an index outside the vertices are skipped; negatives are tested first
            // because the cast would make them huge.
            if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= n) continue;
            const Vector3 a = view[i0], b = view[i1], c = view[i2];
            Vector3 nrm = Vector3::Cross(b - a, c - a);
            // Mirroring reverses the winding and with it the cross product, so the sign is turned
            // back to point outwards.
            if (at.inverted) nrm = -nrm;
            // The view has no perspective, so the sign of z alone decides. Triangles without area
            // have a zero normal and drop out here too, before it is normalized.
            if (nrm.z >= 0) continue;  // facing away from the camera, or edge-on
            const float shade = ShadeDot(Vector3::Dot(nrm.Normalized(), at.light));
            Triangle t;
            const int ids[3] = {i0, i1, i2};
            for (int j = 0; j < 3; ++j) {
                const Vector3& v = view[ids[j]];
                // Rows run down while view y runs up: with centre.y = 100 and 10 pixels per unit,
                // v.y = 2 lands on row 80.
                t.p[j] = {at.centre.x + v.x * at.pixelsPerUnit, at.centre.y - v.y * at.pixelsPerUnit, v.z};
                Color col = (hasColors ? mesh->colors[ids[j]] : Color::White()) * at.tint;
                // One shade for the whole triangle gives flat faces; alpha is not shaded.
                col.r *= shade;
                col.g *= shade;
                col.b *= shade;
                t.c[j] = col;
                t.uv[j] = hasUv ? mesh->uv[ids[j]] : Vector2{};
                minX = std::min(minX, t.p[j].x);
                maxX = std::max(maxX, t.p[j].x);
                minY = std::min(minY, t.p[j].y);
                maxY = std::max(maxY, t.p[j].y);
            }
            t.image = &image;
            t.depth = (a.z + b.z + c.z) / 3;
            out.push_back(t);
        }
    }
    if (out.empty()) return false;
    // There is no depth buffer, so nearer triangles must come later and paint over farther ones.
    // The stable sort keeps mesh order at equal depth, so ties do not change from frame to frame.
    std::stable_sort(out.begin(), out.end(), [](const Triangle& x, const Triangle& y) { return x.depth > y.depth; });
    bounds = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

// Joins only neighbours with the same image into one call, because regrouping would break the
// depth order: images A A B A take three calls.
void MeshRenderer::DrawTriangles(Graphics& g, const std::vector<Triangle>& tris) {
    static thread_local std::vector<GraphicsVertex> batch;
    size_t i = 0;
    while (i < tris.size()) {
        const std::shared_ptr<const Image>& image = *tris[i].image;
        batch.clear();
        size_t j = i;
        // The triangle at i matches itself, so a run holds at least one and the outer loop always
        // advances.
        for (; j < tris.size() && *tris[j].image == image; ++j)
            for (int c = 0; c < 3; ++c) batch.push_back({tris[j].p[c].xy(), tris[j].c[c], tris[j].uv[c]});
        g.DrawGeometry(image, batch);
        i = j;
    }
}

// Paints the triangles in the order given into a picture of w by h pixels whose top left is origin
// in the triangles' own pixel coordinates.
std::shared_ptr<const Image> MeshRenderer::Rasterize(const std::vector<Triangle>& tris, Vector2 origin, int w, int h) {
    // Drawn at a multiple of the size and shrunk, which smooths the edges.
    const int s = w * h <= 160 * 160 ? 3 : 2;
    // A 160 × 160 picture is drawn at 480 × 480, with 9 samples per pixel; a 200 × 200 one at 400
    // × 400, with 4.
    Image big(w * s, h * s);
    for (const Triangle& t : tris) {
        Vector2 p[3];
        for (int j = 0; j < 3; ++j) p[j] = {(t.p[j].x - origin.x) * s, (t.p[j].y - origin.y) * s};
        // Twice the signed area. Dividing the weights by it makes them positive inside for either
        // winding.
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int x1 = std::min(big.width - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int y1 = std::min(big.height - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        const Image* tex = *t.image && !(*t.image)->Empty() ? t.image->get() : nullptr;
        const bool flat = t.c[0] == t.c[1] && t.c[1] == t.c[2];
        // The barycentric weights are linear along a row: find the span of
        // pixel centres where all three are non-negative, then fill it.
        auto weight = [&](int k, float px, float py) {
            // The weight of corner k is the share of the triangle formed by the point and the
            // opposite edge: 1 at the corner, 0 on that edge.
            const Vector2 &b = p[(k + 1) % 3], &c = p[(k + 2) % 3];
            return ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        };
        for (int y = y0; y <= y1; ++y) {
            const float py = y + 0.5f;
            float lo = static_cast<float>(x0) + 0.5f, hi = static_cast<float>(x1) + 0.5f;
            for (int k = 0; k < 3 && lo <= hi; ++k) {
                // Two samples give the line at0 + slope * px. With at0 = -2 and slope = 0.5 the
                // weight turns positive at about px = 4, which becomes the new lower end. The
                // small negative tolerance keeps rounding from opening gaps along shared edges.
                const float at0 = weight(k, 0, py), slope = weight(k, 1, py) - at0;
                if (std::fabs(slope) < 1e-9f) {
                    // The weight hardly changes along this row, so a negative one rules out the
                    // whole row; the span is made empty.
                    if (at0 < -1e-4f) hi = lo - 1;
                } else if (slope > 0) {
                    lo = std::max(lo, (-1e-4f - at0) / slope);
                } else {
                    hi = std::min(hi, (-1e-4f - at0) / slope);
                }
            }
            if (lo > hi) continue;
            // From pixel centres back to indices: lo = 4.2 starts at pixel 4 (centre 4.5), and hi
            // = 7.4 ends at pixel 6 (centre 6.5).
            const int xs = std::max(x0, static_cast<int>(std::ceil(lo - 0.5f)));
            const int xe = std::min(x1, static_cast<int>(std::floor(hi - 0.5f)));
            for (int x = xs; x <= xe; ++x) {
                const float px = x + 0.5f;
                const float w0 = weight(0, px, py), w1 = weight(1, px, py);
                const float w2 = 1 - w0 - w1;
                Color col = flat ? t.c[0]
                                 : Color{t.c[0].r * w0 + t.c[1].r * w1 + t.c[2].r * w2,
                                         t.c[0].g * w0 + t.c[1].g * w1 + t.c[2].g * w2,
                                         t.c[0].b * w0 + t.c[1].b * w1 + t.c[2].b * w2,
                                         t.c[0].a * w0 + t.c[1].a * w1 + t.c[2].a * w2};
                if (tex) {
                    const float u = t.uv[0].x * w0 + t.uv[1].x * w1 + t.uv[2].x * w2;
                    const float v = t.uv[0].y * w0 + t.uv[1].y * w1 + t.uv[2].y * w2;
                    col = col * SampleBilinear(*tex, u, v);
                }
                BlendOver(big.At(x, y), col);
            }
        }
    }
    // Box filter over premultiplied values, so transparent samples do not darken edges.
    auto out = std::make_shared<Image>(w, h);
    const int n = s * s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With at most 9 samples the sums stay below 600000, well within an int.
            int r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < s; ++sy) {
                const Color32* row = &big.At(x * s, y * s + sy);
                for (int sx = 0; sx < s; ++sx) {
                    const Color32 c = row[sx];
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            if (a == 0) {
                out->At(x, y) = {0, 0, 0, 0};
                continue;
            }
            // Colour is divided by the summed alpha, alpha by the sample count, each rounded to
            // nearest. One opaque sample of red 200 among four gives red 200 with alpha 64.
            out->At(x, y) = {static_cast<uint8_t>((r + a / 2) / a), static_cast<uint8_t>((g + a / 2) / a),
                             static_cast<uint8_t>((b + a / 2) / a), static_cast<uint8_t>((a + n / 2) / n)};
        }
    }
    return out;
}

// Finds the entry for a look or adds one without an image, and counts the request; making the
// image is up to the caller. The pointer is never null but holds only until the mesh's list
// changes, so use it before the next call.
Mesh::Baked* MeshRenderer::FindBaked(const std::array<int, 13>& key, const std::shared_ptr<const Image>& face) const {
    // Shared by all meshes; only the order of its values matters, for finding the entry unused
    // longest.
    static uint64_t useCounter = 0;
    ++useCounter;
    auto& all = mesh->baked;
    for (auto& b : all) {
        // A texture that died and a new one at the same address never match:
        // the weak handle of the old one reads empty, and so a look made from
        // a texture now gone is not taken for one made without any.
        if (b.key != key || b.hadFace != (face != nullptr) || b.face.lock() != face) continue;
        b.lastUsed = useCounter;
        b.frame = Frame();
        ++b.requests;
        return &b;
    }
    // Entries whose texture is gone can never match again, so they leave before a usable one is
    // pushed out for room.
    std::erase_if(all, [](const Mesh::Baked& b) { return b.hadFace && b.face.expired(); });
    if (all.size() >= MaxBakedPerMesh)
        all.erase(std::min_element(all.begin(), all.end(), [](auto& x, auto& y) { return x.lastUsed < y.lastUsed; }));
    Mesh::Baked b;
    b.key = key;
    b.face = face;
    b.hadFace = face != nullptr;
    b.requests = 1;
    b.lastUsed = useCounter;
    b.frame = Frame();
    all.push_back(std::move(b));
    return &all.back();
}

// Draws a picture at its own size. Light and tint are already in its pixels, so only alpha is
// passed on; returns false when it lies wholly outside the viewport.
bool MeshRenderer::DrawPicture(const RenderContext& ctx, const std::shared_ptr<const Image>& image, Vector2 topLeft,
                               float alpha) {
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    const Rect& vp = ctx.viewport;
    if (topLeft.x + w < vp.x || topLeft.x > vp.x + vp.width || topLeft.y + h < vp.y || topLeft.y > vp.y + vp.height)
        return false;
    ctx.graphics.DrawImage(image, {}, {topLeft.x, topLeft.y, w, h}, {1, 1, 1, alpha});
    return true;
}

// Returns whether anything was drawn. A false with lastDisc_ still unset means the size does not
// suit, and Render goes on to the other routes.
bool MeshRenderer::RenderDisc(const RenderContext& ctx, const Placement& at) {
    const Mesh::Disc& disc = *mesh->disc;
    const bool front = at.az.z > 0;  // the local −z cap looks at the camera
    const Vector3 capCentre = at.position + at.az * (front ? -disc.height / 2 : disc.height / 2);
    // The length of the x axis as seen on screen; Render has checked that the y axis is within 2%
    // of it, so one diameter serves both.
    const float scale = std::sqrt(at.ax.x * at.ax.x + at.ax.y * at.ax.y);
    const int d = static_cast<int>(std::lround(2 * disc.radius * scale * ctx.pixelsPerUnit));
    if (d < 1 || d > MaxDiscDiameter) return false;

    const Vector3 normal = front ? -at.az : at.az;
    const float light = ShadeDot(Vector3::Dot(normal.Normalized(), at.light));
    // Alpha is left at 1 and applied when drawing, so a fading coin keeps using the same picture.
    const Color32 tint = Color32::From({at.tint.r * light, at.tint.g * light, at.tint.b * light, 1});
    // Whole degrees from 0 to 359, so -45 becomes 315 and coins turned by nearly the same angle
    // share a picture.
    int angle = static_cast<int>(std::lround(std::atan2(at.ax.y, at.ax.x) * Rad2Deg)) % 360;
    if (angle < 0) angle += 360;
    // The two axes appear in reversed order on screen, as when the back cap is seen or the scale
    // mirrors.
    const bool mirrored = at.ax.x * at.ay.y - at.ay.x * at.ax.y < 0;

    const Vector3 target = ctx.ViewToTarget(capCentre);
    const float half = d / 2.0f;
    const Rect& vp = ctx.viewport;
    // Set before the viewport test, so that Render does not build triangles for a disc off screen.
    // That test in turn precedes FindBaked, so unseen coins take no cache entries.
    lastDisc_ = true;
    if (target.x + half < vp.x || target.x - half > vp.x + vp.width || target.y + half < vp.y ||
        target.y - half > vp.y + vp.height)
        return false;

    const Mesh::SubMesh& caps = mesh->subMeshes[disc.capSubMesh];
    const std::shared_ptr<const Image>& face = ImageOf(caps);
    const std::array<int, 13> key{KindDisc, d, angle, mirrored ? 1 : 0, Packed(tint)};
    Mesh::Baked* b = FindBaked(key, OverrideImage());
    // The first cap index stands for the whole cap, which is taken to have one colour; in a
    // Cylinder it is the centre vertex.
    const Color capColor = caps.triangles.empty() || mesh->colors.size() != mesh->vertices.size()
                               ? Color::White()
                               : mesh->colors[caps.triangles[0]];
    if (!b->image && b->requests < 2 && face && CornersClear(*face)) {
        // A look seen once (a coin spinning about the view axis shows a new one
        // every frame) is not worth a picture: the face image already is a disc,
        // so one textured square does.
        const float r = disc.radius;
        const Vector2 local[4] = {{-r, r}, {r, r}, {r, -r}, {-r, -r}};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Drawn directly, so unlike the baked tint this one carries the object's alpha.
        Color col = capColor * at.tint;
        col.r *= light;
        col.g *= light;
        col.b *= light;
        GraphicsVertex quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i] = {ctx.ViewToTarget(capCentre + at.ax * local[i].x + at.ay * local[i].y).xy(), col, uvs[i]};
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        ctx.graphics.DrawGeometry(face, quad, indices);
        return true;
    }
    // Reached on the second request, or already on the first when the face is missing or has
    // visible corners and the square will not do.
    if (!b->image) b->image = BakeDisc(face.get(), capColor, tint.ToColor(), d, angle, mirrored);
    // Whole pixel positions keep the picture's pixels aligned with the target's.
    return DrawPicture(ctx, b->image, {std::round(target.x - half), std::round(target.y - half)}, at.tint.a);
}

bool MeshRenderer::Render(const RenderContext& ctx) {
    lastDisc_ = false;
    lastBaked_ = false;
    if (!mesh || mesh->vertices.empty()) return false;
    Placement at;
    at.tint = material ? material->color : Color::White();
    if (at.tint.a <= 0) return false;
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const Quaternion q = ctx.inverseRotation * t.rotation();  // local to view
    at.position = ctx.ToView(t.position());
    // The axes carry scale and rotation together, so a local point becomes position + ax * x + ay
    // * y + az * z.
    at.ax = q * Vector3{scale.x, 0, 0};
    at.ay = q * Vector3{0, scale.y, 0};
    at.az = q * Vector3{0, 0, scale.z};
    at.inverted = scale.x * scale.y * scale.z < 0;  // a mirroring scale turns triangles inside out
    // The light is fixed in the world, so it is turned into view space, where the normals are.
    at.light = ctx.inverseRotation * LightDirection;
    at.pixelsPerUnit = ctx.pixelsPerUnit;
    at.centre = ctx.centre;

    if (mesh->disc && mesh->disc->capSubMesh < static_cast<int>(mesh->subMeshes.size())) {
        const float lx = std::sqrt(at.ax.x * at.ax.x + at.ax.y * at.ax.y);
        const float ly = std::sqrt(at.ay.x * at.ay.x + at.ay.y * at.ay.y);
        const float axisZ = std::fabs(at.az.Normalized().z);
        // Unequal axes would make an ellipse, which a round picture cannot show. A coin tilted by
        // 3 degrees passes, one tilted by 5 does not.
        if (axisZ >= FaceOnCos && lx > 0 && std::fabs(lx - ly) <= 0.02f * lx) {
            const bool drawn = RenderDisc(ctx, at);
            if (lastDisc_) return drawn;
        }
    }

    // Objects held at one orientation (coins in piles and trays, crates, cage
    // bars) share a picture of that look; it is made once the look is asked
    // for twice, so a single tumbling object keeps using triangles.
    Quaternion qq = q.w < 0 ? Quaternion{-q.x, -q.y, -q.z, -q.w} : q;
    // Nearby values fall on one key: a quaternion part of 0.7071 becomes 181. The sign change
    // above matters because q and -q are the same rotation and would otherwise give two keys.
    auto quant = [](float v, float steps) { return static_cast<int>(std::lround(v * steps)); };
    const std::array<int, 13> key{KindPicture,
                                  quant(qq.x, 256),
                                  quant(qq.y, 256),
                                  quant(qq.z, 256),
                                  quant(qq.w, 256),
                                  quant(scale.x * ctx.pixelsPerUnit, 16),
                                  quant(scale.y * ctx.pixelsPerUnit, 16),
                                  quant(scale.z * ctx.pixelsPerUnit, 16),
                                  quant(at.light.x, 64),
                                  quant(at.light.y, 64),
                                  quant(at.light.z, 64),
                                  Packed(Color32::From({at.tint.r, at.tint.g, at.tint.b, 1}))};
    Mesh::Baked* b = FindBaked(key, OverrideImage());
    static thread_local std::vector<Triangle> tris;
    const Vector2 originOnTarget = ctx.ViewToTarget(at.position).xy();
    if (b->image || b->requests >= 2) {
        if (!b->image) {
            // Made at the rounded orientation, so every user of the key looks the same.
            Placement local = at;
            // Rounding the four parts moves the length off 1, so it is normalized before use.
            const Quaternion r = Quaternion{key[1] / 256.0f, key[2] / 256.0f, key[3] / 256.0f, key[4] / 256.0f}.Normalized();
            // With position and centre at zero the object's origin is pixel (0, 0), and one
            // picture serves every place on the target.
            local.position = {};
            local.ax = r * Vector3{scale.x, 0, 0};
            local.ay = r * Vector3{0, scale.y, 0};
            local.az = r * Vector3{0, 0, scale.z};
            local.centre = {};
            Rect bounds;
            if (!BuildTriangles(local, tris, bounds)) {
                // A stored picture, even this one, keeps the empty result from being worked out
                // again.
                b->image = std::make_shared<Image>(1, 1);  // nothing faces the camera from here
                b->origin = {};
            } else {
                // Leaves a pixel of margin for the smoothed edges. Bounds from -10.3 to 10.3 give
                // ox = -12, w = 24 and an origin at pixel 12.
                const float ox = std::floor(bounds.x) - 1, oy = std::floor(bounds.y) - 1;
                const int w = static_cast<int>(std::ceil(bounds.x + bounds.width) - ox) + 1;
                const int h = static_cast<int>(std::ceil(bounds.y + bounds.height) - oy) + 1;
                if (w <= MaxBakedSide && h <= MaxBakedSide) {
                    b->image = Rasterize(tris, {ox, oy}, w, h);
                    b->origin = {-ox, -oy};
                }
            }
        }
        if (b->image) {
            lastBaked_ = true;
            // Only the object's origin is rounded: at 200.4 with the origin at pixel 12, the
            // picture starts at 188.
            return DrawPicture(ctx, b->image,
                               {std::round(originOnTarget.x) - b->origin.x, std::round(originOnTarget.y) - b->origin.y},
                               at.tint.a);
        }
    }

    Rect bounds;
    // The first sight of a look, or one too large for a picture, is drawn at its exact placement.
    if (!BuildTriangles(at, tris, bounds)) return false;
    const Rect& vp = ctx.viewport;
    if (bounds.x + bounds.width < vp.x || bounds.x > vp.x + vp.width || bounds.y + bounds.height < vp.y ||
        bounds.y > vp.y + vp.height)
        return false;
    DrawTriangles(ctx.graphics, tris);
    return true;
}

// The mesh and material count by address. Colour and texture are added as well, because they can
// change while the material stays the same object.
void MeshRenderer::AddVisualState(VisualHash& hash) const {
    hash.Add(static_cast<const void*>(mesh.get()));
    hash.Add(static_cast<const void*>(material.get()));
    if (material) {
        hash.Add(material->color);
        hash.Add(material->mainTexture);
    }
}

}  // namespace Engine
