#pragma once
// The few meshes everything is drawn with, generated once (sizes as in render_frame.h).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace recess {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    // Capsule ends: -1 bottom cap, +1 top cap; moved apart by the instance's stretch so the
    // caps stay round however long the capsule is. 0 elsewhere.
    float end = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData make_box();
MeshData make_sphere(int segments = 24, int rings = 16);
MeshData make_capsule(int segments = 24, int cap_rings = 6);
MeshData make_cylinder(int segments = 24);
MeshData make_plane();
MeshData make_quad();  // x, y in -1..1 facing +z, for discs and billboards

}  // namespace recess
