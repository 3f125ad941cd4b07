/*
 * Builds the shared meshes in code, each call returning a fresh MeshData. The builders add
 * vertices with their normals and pass the indices to triangle() or quad(), which settle the
 * winding from those normals, so corners may be listed in either direction. sphere_band makes the
 * whole sphere as well as both capsule caps.
 */
#include "engine/render/meshes.h"

#include <cmath>

namespace recess {
namespace {

// Appends a triangle wound so that it faces along the vertices' normals.
void triangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
    // Judge capsule walls stretched, since their two rims start at the same place.
    auto at = [&](uint16_t i) { return m.vertices[i].position + Vec3{0, m.vertices[i].end, 0}; };
    const auto& va = m.vertices[a];
    const auto& vb = m.vertices[b];
    const auto& vc = m.vertices[c];
    Vec3 face = cross(at(b) - at(a), at(c) - at(a));
    Vec3 n = va.normal + vb.normal + vc.normal;
    // The cross product points to the side from which a, b, c run counter-clockwise; if that is
    // against the normals, swapping two corners turns the face over. The plane's first triangle
    // gives (0, -100, 0) against an upward normal, so it is swapped.
    if (dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must follow the outline in order, since the split runs along the a-c diagonal.
void quad(MeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    triangle(m, a, b, c);
    triangle(m, a, c, d);
}

// Returns the new vertex's index. It is 16 bits wide, so a mesh can hold at most 65536 vertices.
uint16_t vertex(MeshData& m, Vec3 p, Vec3 n, float end = 0) {
    m.vertices.push_back({p, n, end});
    return static_cast<uint16_t>(m.vertices.size() - 1);
}

// Rings of a sphere of radius 0.5 between two polar angles; `end` tags capsule caps.
void sphere_band(MeshData& m, int segments, int rings, float theta0, float theta1, float end) {
    // Indices count from here, so a band can be added to a mesh that already has vertices, as the
    // second capsule cap is.
    uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float theta =
            theta0 + (theta1 - theta0) * static_cast<float>(r) / static_cast<float>(rings);
        // The first column is repeated at the end of each ring, so s + 1 needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
            vertex(m, n * 0.5f, n, end);
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // i lies on ring r, and j is the same column one ring further down.
            auto i = static_cast<uint16_t>(first + r * row + s);
            auto j = static_cast<uint16_t>(i + row);
            // Skip the degenerate halves at the poles.
            bool top_pole = r == 0 && theta0 == 0;
            // At a pole the whole ring falls on one point, so one triangle of each cell there has
            // no area.
            bool bottom_pole = r == rings - 1 && theta1 >= kPi - 1e-4f;
            if (!top_pole) triangle(m, i, j, static_cast<uint16_t>(i + 1));
            if (!bottom_pole)
                triangle(m, static_cast<uint16_t>(i + 1), j, static_cast<uint16_t>(j + 1));
        }
}

}  // namespace

// Each face has its own four vertices, 24 in all, because a shared corner could not carry three
// flat normals.
MeshData make_box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = cross(n, u);
        Vec3 c = n * 0.5f;
        auto a = vertex(m, c - u * 0.5f - v * 0.5f, n);
        auto b = vertex(m, c + u * 0.5f - v * 0.5f, n);
        auto d = vertex(m, c + u * 0.5f + v * 0.5f, n);
        auto e = vertex(m, c - u * 0.5f + v * 0.5f, n);
        quad(m, a, b, d, e);
    }
    return m;
}

MeshData make_sphere(int segments, int rings) {
    MeshData m;
    sphere_band(m, segments, rings, 0, kPi, 0);
    return m;
}

// Both caps are built around the same centre and differ in their `end` tag, so without a stretch
// the mesh is just a sphere.
MeshData make_capsule(int segments, int cap_rings) {
    MeshData m;
    sphere_band(m, segments, cap_rings, 0, kPi / 2, 1);
    sphere_band(m, segments, cap_rings, kPi / 2, kPi, -1);
    // The side wall joins the two equators: the same ring, once in each cap.
    int row = segments + 1;
    // top is the last ring of the first cap, and bottom the first ring of the second. With 24
    // segments and 6 rings a row has 25 vertices, giving 150 and 175.
    auto top = static_cast<uint16_t>(cap_rings * row);
    auto bottom = static_cast<uint16_t>((cap_rings + 1) * row);
    for (int s = 0; s < segments; ++s)
        quad(m, static_cast<uint16_t>(top + s), static_cast<uint16_t>(bottom + s),
             static_cast<uint16_t>(bottom + s + 1), static_cast<uint16_t>(top + s + 1));
    return m;
}

// Radius 0.5 and y from -1 to 1. The rims are repeated for the lids, whose normals point along y
// instead of outward.
MeshData make_cylinder(int segments) {
    MeshData m;
    for (int s = 0; s <= segments; ++s) {
        float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 n{std::cos(phi), 0, std::sin(phi)};
        vertex(m, n * 0.5f + Vec3{0, 1, 0}, n);
        vertex(m, n * 0.5f - Vec3{0, 1, 0}, n);
    }
    for (int s = 0; s < segments; ++s) {
        // Even indices are on the upper rim, odd ones on the lower.
        auto i = static_cast<uint16_t>(2 * s);
        quad(m, i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 3),
             static_cast<uint16_t>(i + 2));
    }
    for (float y : {1.0f, -1.0f}) {
        Vec3 n{0, y, 0};
        auto centre = vertex(m, {0, y, 0}, n);
        auto first = static_cast<uint16_t>(m.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            vertex(m, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
        }
        for (int s = 0; s < segments; ++s)
            triangle(m, centre, static_cast<uint16_t>(first + s),
                     static_cast<uint16_t>(first + s + 1));
    }
    return m;
}

// Ten units square, facing up only.
MeshData make_plane() {
    MeshData m;
    Vec3 n{0, 1, 0};
    auto a = vertex(m, {-5, 0, -5}, n);
    auto b = vertex(m, {5, 0, -5}, n);
    auto c = vertex(m, {5, 0, 5}, n);
    auto d = vertex(m, {-5, 0, 5}, n);
    quad(m, a, b, c, d);
    return m;
}

MeshData make_quad() {
    MeshData m;
    Vec3 n{0, 0, 1};
    auto a = vertex(m, {-1, -1, 0}, n);
    auto b = vertex(m, {1, -1, 0}, n);
    auto c = vertex(m, {1, 1, 0}, n);
    auto d = vertex(m, {-1, 1, 0}, n);
    quad(m, a, b, c, d);
    return m;
}

}  // namespace recess
