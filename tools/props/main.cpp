// rubble_props: writes the world's prop meshes (trees, bushes, rocks, fences, ruins, far hills)
// as one mesh pack, props.meshpack, into the folder given by --out.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "engine/data/mesh.h"
#include "props.h"
#include "tools/common/output_folder.h"

int main(int argc, char** argv) {
    std::filesystem::path out;
    if (const int code = parse_output_folder("rubble_props", argc, argv, out); code >= 0) return code;
    std::vector<eng::Mesh> meshes = {
        make_tree_broadleaf(), make_tree_pine(), make_tree_dead(), make_bush(),  make_shrub_dry(),
        make_rock(0),          make_rock(1),     make_rock(2),     make_fence(), make_ruin(),
        make_far_hills("hills_green", false, 7), make_far_hills("hills_dry", true, 9),
    };
    try {
        eng::write_mesh_pack((out / "props.meshpack").string(), meshes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rubble_props: %s\n", e.what());
        return 1;
    }
    return 0;
}
