#pragma once
// Template files of fragment sets: one root object whose children are the pieces.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

// One piece as the template places it.
struct PieceEntry {
    std::string mesh;          // asset path "gen/fragments/cube.meshpack#d3v1p7"
    glm::vec3 position{0};     // piece origin (its centroid) in block coordinates
};

// The template document: root `name`, one child per piece with its mesh, a convex
// collider, a renderer (surface material, then the broken-face material) and the
// "Debries" tag.
nlohmann::json fragment_template(const std::string& name, const std::vector<PieceEntry>& pieces,
                                 const std::string& material, const std::string& broken_material);
