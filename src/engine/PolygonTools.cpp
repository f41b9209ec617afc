/*
 * Prepares point lists for Box2D, whose polygons must be convex and limited in corners. IsConvex
 * tells whether an outline can stay whole, Triangulate cuts up one that cannot, and MakeConvex
 * turns either result into a shape. All of them rest on the sign of one cross product, positive
 * for a left turn, and work on copies, so the caller's points stay unchanged.
 */
#include "engine/PolygonTools.h"

#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace Engine::PolygonTools {

namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        Vector2 u = p[i], v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

// Builds the convex hull of the points, so their order does not matter and inner points vanish. On
// false, out is left untouched.
bool MakeConvex(const std::vector<Vector2>& points, b2PolygonShape& out) {
    // Merge near-duplicates the way Box2D welds them, so its hull agrees with ours.
    const float weld = 0.5f * b2_linearSlop;
    std::vector<Vector2> pts;
    for (Vector2 p : points) {
        bool dup = false;
        for (Vector2 q : pts) dup = dup || (p - q).SqrMagnitude() < weld * weld;
        if (!dup) pts.push_back(p);
    }
    if (pts.size() < 3) return false;
    std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain; collinear points are dropped as Box2D does.
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // Walks back for the upper chain; t stops the pops from eating into the finished lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The walk ends on the point it began with, so the repeat is cut off.
    hull.resize(k - 1);
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices) return false;
    if (SignedArea(hull) <= 4 * b2_linearSlop * b2_linearSlop) return false;
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < hull.size(); ++i) v[i].Set(hull[i].x, hull[i].y);
    out.Set(v, static_cast<int32>(hull.size()));
    return true;
}

// Accepts either winding, as only a change of turn direction fails; an outline with nothing but
// flat corners is not convex.
bool IsConvex(const std::vector<Vector2>& p) {
    size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return sign != 0;
}

// Clips ears: a left-turning corner with no other remaining corner in its triangle is cut off, and
// the rest is searched again. A square loses one ear and the three corners left form the second
// triangle.
std::vector<std::array<Vector2, 3>> Triangulate(const std::vector<Vector2>& outline) {
    std::vector<std::array<Vector2, 3>> tris;
    std::vector<Vector2> p = outline;
    if (p.size() < 3) return tris;
    // The turn tests below assume counter-clockwise order.
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    std::vector<size_t> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < 4 * outline.size() * outline.size()) {
        bool clipped = false;
        for (size_t i = 0, n = idx.size(); i < n; ++i) {
            Vector2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                size_t q = idx[j];
                // Compares indices, not positions, so only the ear's own three corners are exempt.
                if (q == idx[(i + n - 1) % n] || q == idx[i] || q == idx[(i + 1) % n]) continue;
                empty = !InTriangle(p[q], a, b, c);
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Flat corners left over (collinear runs): drop one and carry on.
            bool dropped = false;
            for (size_t i = 0, n = idx.size(); i < n && !dropped; ++i) {
                if (std::fabs(Cross(p[idx[(i + n - 1) % n]], p[idx[i]], p[idx[(i + 1) % n]])) < 1e-9f) {
                    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                    dropped = true;
                }
            }
            // Triangles cut so far are still returned, so the result may cover only part of the
            // outline.
            if (!dropped) break;  // not a simple outline
        }
    }
    if (idx.size() == 3) tris.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
    return tris;
}

}  // namespace Engine::PolygonTools
