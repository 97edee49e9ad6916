#pragma once
// Builds a prop mesh part by part: each part is one material slot (0 bark, stone or wood;
// 1 leaves), kept as its own index run so the renderer can give it its own material.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/mesh.h"

class ShapeBuilder {
public:
    explicit ShapeBuilder(std::string name) { mesh_.name = std::move(name); }

    // Later triangles go to this material slot (0 or 1).
    void set_slot(int slot) { slot_ = slot; }

    // A vertex with its texture coordinate; its normal is worked out at the end.
    uint32_t vertex(const eng::vec3& p, const eng::vec2& uv);
    const eng::vec3& position(uint32_t v) const { return mesh_.positions[v]; }
    // A triangle turned so that it faces away from `inside`.
    void triangle(uint32_t a, uint32_t b, uint32_t c, const eng::vec3& inside);
    // A triangle with corners of its own, so it shades flat (rock facets, planks).
    void flat_triangle(const eng::vec3& a, const eng::vec3& b, const eng::vec3& c, const eng::vec3& inside,
                       float uv_scale);

    // Tapered tube from `a` to `b`, radius r0 at a and r1 at b; uv v runs along it in metres.
    void tube(const eng::vec3& a, const eng::vec3& b, float r0, float r1, int sides, bool cap_top);
    // Lumpy ball: an icosphere of radius `r` squashed by `scale`, pushed in and out by `lumps`.
    void blob(const eng::vec3& centre, float r, const eng::vec3& scale, float lumps, uint32_t seed, int subdivisions,
              float uv_scale, bool flat);
    // Box turned by `yaw` degrees about y, flat shaded, uv in metres times uv_scale.
    void box(const eng::vec3& centre, const eng::vec3& size, float yaw, float uv_scale);
    // Cone from a ring at `base` to the point `tip`, with a jagged rim.
    void cone(const eng::vec3& base, const eng::vec3& tip, float r, int sides, uint32_t seed);

    // The finished mesh: parts in slot order, smooth normals on shared corners, bounds.
    eng::Mesh finish();

private:
    eng::Mesh mesh_;
    std::vector<uint32_t> runs_[2];
    std::vector<bool> flat_;
    int slot_ = 0;
};

// Value noise in 3D, about [-1, 1], smooth, from an integer hash.
float noise3(const eng::vec3& p, uint32_t seed);
