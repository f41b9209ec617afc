#include "scenes/templates/FlatMesh.h"

namespace Mintfall {

std::shared_ptr<Engine::Mesh> FlatMesh::Quad(Engine::Vector2 size, std::shared_ptr<const Engine::Image> image) {
    auto m = std::make_shared<Engine::Mesh>();
    const float hx = size.x / 2, hy = size.y / 2;
    // Corners from the image's top left, clockwise as seen by the camera, so
    // both triangles face it (towards -z).
    m->vertices = {{-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, {-hx, -hy, 0}};
    m->colors = {Engine::Color::White(), Engine::Color::White(), Engine::Color::White(), Engine::Color::White()};
    m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Engine::Mesh::SubMesh sub;
    sub.image = std::move(image);
    sub.triangles = {0, 1, 2, 0, 2, 3};
    m->subMeshes.push_back(std::move(sub));
    return m;
}

}  // namespace Mintfall
