#pragma once
// Drawable meshes of fracture cells: surface faces in submesh 0 with the block's own
// texture mapping, broken faces in submesh 1 with a mapping of their own.
#include <string>

#include "engine/data/mesh.h"
#include "polytope.h"

// The mesh of `cell`, with positions relative to `centre` (the piece object's origin).
// `half` is the block's half size; surface texture coordinates are block metres, so a
// piece's surface continues the whole block's texture.
eng::Mesh piece_mesh(const Polytope& cell, const dvec3& centre, const dvec3& half, const std::string& name);
