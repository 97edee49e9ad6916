/*
 * Turns a list of pieces into one JSON document: a root object with a child per piece, in list
 * order, which draws and collides with the same mesh.
 */
#include "fragment_template.h"

nlohmann::json fragment_template(const std::string& name, const std::vector<PieceEntry>& pieces,
                                 const std::string& material, const std::string& broken_material) {
    using nlohmann::json;
    json children = json::array();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PieceEntry& p = pieces[i];
        // The material order follows piece_mesh, which writes surface faces as submesh 0 and
        // broken faces as submesh 1.
        children.push_back({
            {"name", "Piece " + std::to_string(i)},
            {"tag", "Debries"},
            {"transform", {{"position", {p.position.x, p.position.y, p.position.z}}}},
            {"components",
             json::array({
                 {{"type", "MeshRenderer"}, {"mesh", p.mesh}, {"materials", {material, broken_material}}},
                 {{"type", "MeshCollider"}, {"sharedMesh", p.mesh}, {"convex", true}},
             })},
        });
    }
    return json{{"objects", json::array({{{"name", name}, {"children", children}}})}};
}
