// Writes the map packs: one template per building under --out, then packs.json, the index a
// catalogue reads. A building that fails the geometric checks stops the tool before anything
// of it is written.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/common/output_folder.h"
#include "tools/maps/map_file.h"
#include "tools/maps/packs.h"
#include "tools/maps/support_check.h"

namespace {

bool write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.close();
    if (out) return true;
    std::fprintf(stderr, "rubble_maps: cannot write %s\n", file.string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    if (int rc = parse_output_folder("rubble_maps", argc, argv, out); rc >= 0) return rc;
    const std::vector<Pack> packs = {houses_pack(), towers_pack(), walls_and_bridges_pack(), landmarks_pack()};
    bool sound = true;
    for (const Pack& pack : packs)
        for (const MapPlan& map : pack.maps)
            for (const std::string& problem : check_map(map.blocks)) {
                std::fprintf(stderr, "rubble_maps: %s/%s: %s\n", pack.id.c_str(), map.id.c_str(), problem.c_str());
                sound = false;
            }
    if (!sound) return 1;
    for (const Pack& pack : packs)
        for (const MapPlan& map : pack.maps)
            if (!write(out / std::filesystem::path(map_asset_path(pack, map)).filename(), map_template(map))) return 1;
    // Written last: its date stands for the whole set in the build.
    if (!write(out / "packs.json", pack_index(packs))) return 1;
    for (const Pack& pack : packs) {
        std::printf("%s:", pack.name.c_str());
        for (const MapPlan& map : pack.maps) std::printf(" %s %zu", map.id.c_str(), map.blocks.size());
        std::printf("\n");
    }
    return 0;
}
