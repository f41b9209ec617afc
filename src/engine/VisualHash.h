#pragma once
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Math.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace Engine {

/// A running digest of everything that decides what a frame shows: camera
/// views, renderers with their world placement, screen elements with their
/// fields. Equal digests on two frames mean the second would draw the same
/// pixels, so the renderer can leave the screen as it is. Cheap next to drawing
/// even one frame in software; collisions would only cost one missed frame.
class VisualHash {
public:
    void Add(uint64_t v) {
        // 64-bit multiply-xorshift mixing: every input bit reaches every output bit.
        h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdULL;
        h_ ^= h_ >> 33;
    }
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 2)); }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(Vector2 v) { Add(v.x), Add(v.y); }
    void Add(Vector3 v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(Quaternion q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
    void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(Rect r) { Add(r.x), Add(r.y), Add(r.width), Add(r.height); }
    void Add(std::string_view s) {
        Add(static_cast<uint64_t>(s.size()));
        for (unsigned char ch : s) Add(static_cast<uint64_t>(ch));
    }
    /// An image by identity, size and a few pixels: images are replaced, not
    /// repainted, but a freed image's address can come back for a new one.
    void Add(const std::shared_ptr<const Image>& image) {
        Add(static_cast<const void*>(image.get()));
        if (!image || image->Empty()) return;
        Add(image->width), Add(image->height);
        const size_t n = image->pixels.size();
        for (size_t i : {size_t{0}, n / 3, n / 2, (2 * n) / 3, n - 1}) {
            const Color32& p = image->pixels[i];
            Add(static_cast<uint64_t>(p.r) | static_cast<uint64_t>(p.g) << 8 | static_cast<uint64_t>(p.b) << 16 |
                static_cast<uint64_t>(p.a) << 24);
        }
    }

    void Add(const Sprite& s) {
        Add(s.image), Add(s.rect), Add(s.pivot), Add(s.pixelsPerUnit);
        Add(s.border.left), Add(s.border.bottom), Add(s.border.right), Add(s.border.top);
    }

    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace Engine
