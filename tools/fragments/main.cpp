// Fragment-set generator: Voronoi-fractures every block shape of the sets file into
// convex pieces, at six detail levels with a few variants each, and writes one mesh
// pack per shape plus one template per (shape, detail, variant).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/mesh.h"
#include "fragment_template.h"
#include "piece_mesh.h"
#include "voronoi.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A block to be broken; make_shape centres it on the origin, so it reaches from -size / 2 to size
// / 2 on each axis.
struct Shape {
    std::string name;
    dvec3 size{1};
    bool wedge = false;  // "shape": "wedge": the box cut along its diagonal (make_wedge)
    std::string material;
    std::string broken;
};

// The checked contents of the sets file. make_shape indexes pieces by detail 0 to 5, so the list
// must hold six counts.
struct Sets {
    uint64_t seed = 1;
    std::vector<int> pieces;  // per detail level
    int variants = 1;
    double gap = 0;  // metres between neighbouring pieces
    std::vector<Shape> shapes;
};

// Errors travel as exceptions up to main, which prints the text and returns 1.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// Tests the presence and type of a field before converting it, so a wrong file ends in a message
// that names the file and the field rather than in a JSON library error. The first fault found
// ends the reading.
Sets read_sets(const fs::path& file) {
    std::ifstream in(file);
    if (!in) fail(file.string() + ": cannot read");
    json j;
    try {
        j = json::parse(in);
    } catch (const json::parse_error& e) {
        fail(file.string() + ": not valid JSON: " + e.what());
    }
    const std::string where = file.string() + ": ";
    Sets s;
    if (!j.contains("seed") || !j["seed"].is_number_unsigned()) fail(where + "\"seed\" must be a whole number >= 0");
    s.seed = j["seed"].get<uint64_t>();
    if (!j.contains("pieces") || !j["pieces"].is_array() || j["pieces"].size() != 6)
        fail(where + "\"pieces\" must list six piece counts, detail 0 to 5");
    for (const json& p : j["pieces"]) {
        // The type test comes first, so that get<int> never cuts a fraction: 12.5 is refused, not
        // read as 12.
        if (!p.is_number_integer() || p.get<int>() < 1 || p.get<int>() > 500)
            fail(where + "each piece count is a whole number from 1 to 500");
        s.pieces.push_back(p.get<int>());
    }
    // The upper limit matters to make_shape, which numbers its random streams detail * 16 +
    // variant: with more than 16 variants two sets would share a stream.
    if (!j.contains("variants") || !j["variants"].is_number_integer() || j["variants"].get<int>() < 1 ||
        j["variants"].get<int>() > 9)
        fail(where + "\"variants\" must be 1 to 9");
    s.variants = j["variants"].get<int>();
    // Zero is allowed, 0.05 itself is not.
    if (!j.contains("gap") || !j["gap"].is_number() || !(j["gap"].get<double>() >= 0) || !(j["gap"].get<double>() < 0.05))
        fail(where + "\"gap\" must be 0 to 0.05 (metres)");
    s.gap = j["gap"].get<double>();
    if (!j.contains("shapes") || !j["shapes"].is_array()) fail(where + "\"shapes\" must be an array");
    for (const json& e : j["shapes"]) {
        Shape sh;
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) fail(where + "a shape needs a \"name\"");
        sh.name = e["name"].get<std::string>();
        const std::string at = where + "shape \"" + sh.name + "\": ";
        // The name becomes part of file names and of asset paths, where '#' divides the pack from
        // the mesh. The test for an empty name is needed because find_first_not_of finds nothing
        // wrong with one.
        if (sh.name.empty() || sh.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
            fail(at + "names use a-z, 0-9 and _");
        if (!e.contains("size") || !e["size"].is_array() || e["size"].size() != 3) fail(at + "\"size\" is [x, y, z]");
        for (int k = 0; k < 3; ++k) {
            const json& v = e["size"][size_t(k)];
            if (!v.is_number() || !(v.get<double>() > 0.01) || !(v.get<double>() < 100)) fail(at + "sizes are 0.01 to 100");
            sh.size[k] = v.get<double>();
        }
        // Optional: without the key the shape stays a box.
        if (e.contains("shape")) {
            const json& form = e["shape"];
            if (!form.is_string() || (form != "box" && form != "wedge")) fail(at + "\"shape\" is \"box\" or \"wedge\"");
            sh.wedge = form == "wedge";
        }
        for (const char* key : {"material", "broken"})
            if (!e.contains(key) || !e[key].is_string()) fail(at + "\"" + key + "\" names a material asset");
        sh.material = e["material"].get<std::string>();
        sh.broken = e["broken"].get<std::string>();
        s.shapes.push_back(std::move(sh));
    }
    return s;
}

// One check after the write also catches a file that did not open, since such a stream stays in
// its failed state.
void write_json(const fs::path& file, const json& doc) {
    std::ofstream out(file, std::ios::trunc);
    out << doc.dump(1) << '\n';
    if (!out) fail(file.string() + ": cannot write");
}

// Breaks one shape at each detail and variant. A template is written as soon as its set is cut,
// while the meshes of the sets gather in one list for the shared pack. The output folder must
// exist already.
void make_shape(const Sets& sets, const Shape& shape, const fs::path& out_dir, const std::string& prefix) {
    const dvec3 half = shape.size * 0.5;
    const std::string pack = shape.name + ".meshpack";
    std::vector<eng::Mesh> meshes;
    const Polytope solid = shape.wedge ? make_wedge(half) : make_box(half);
    // The unbroken block, mapped the same way as the pieces' surfaces.
    meshes.push_back(piece_mesh(solid, dvec3(0), half, "whole"));
    // Counts pieces for the closing message; the unbroken block is not among them.
    int total = 0;
    for (int detail = 0; detail < 6; ++detail)
        for (int variant = 0; variant < sets.variants; ++variant) {
            // A new generator for each set, so the amount of numbers one set draws cannot shift
            // the next. Detail 2, variant 3 gives stream 2 * 16 + 3 = 35.
            Rng rng(stream_seed(sets.seed, shape.name, uint64_t(detail * 16 + variant)));
            const std::vector<Polytope> cells = fracture(solid, half, sets.pieces[size_t(detail)], sets.gap, rng);
            std::vector<PieceEntry> entries;
            // Goes by the cells that came back, not by the count asked for.
            for (size_t k = 0; k < cells.size(); ++k) {
                const std::string mesh_name =
                    "d" + std::to_string(detail) + "v" + std::to_string(variant) + "p" + std::to_string(k);
                // The centroid serves twice: piece_mesh subtracts it from the corners, and the
                // template places the child there. Both must use the same point, or the pieces no
                // longer fit together into the block.
                const dvec3 c = cells[k].centroid();
                meshes.push_back(piece_mesh(cells[k], c, half, mesh_name));
                // The part after '#' has to be the very name the mesh carries in the pack.
                entries.push_back(PieceEntry{prefix + "/" + pack + "#" + mesh_name, glm::vec3(c)});
            }
            total += int(cells.size());
            const std::string tname = shape.name + "_d" + std::to_string(detail) + "_v" + std::to_string(variant);
            write_json(out_dir / (tname + ".json"), fragment_template(tname, entries, shape.material, shape.broken));
        }
    // Written once after the loops, because it holds the meshes of the whole shape.
    eng::write_mesh_pack((out_dir / pack).string(), meshes);
    std::cout << "fragments: " << shape.name << ": " << total << " pieces in " << 6 * sets.variants << " sets\n";
}

}  // namespace

// Returns 2 for a wrong command line, 1 when reading, cutting or writing fails, and 0 on success.
int main(int argc, char** argv) {
    fs::path sets_file, out_dir;
    std::string prefix = "gen/fragments";
    // Options come as name and value, so i moves by two and the bound keeps argv[i + 1] a real
    // argument. A repeated option takes its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--sets") sets_file = argv[i + 1];
        else if (a == "--out") out_dir = argv[i + 1];
        else if (a == "--asset-prefix") prefix = argv[i + 1];
        else {
            std::cerr << "rubble_fragments: unknown option " << a << '\n';
            return 2;
        }
    }
    if (sets_file.empty() || out_dir.empty()) {
        std::cerr << "usage: rubble_fragments --sets FILE --out DIR [--asset-prefix gen/fragments]\n";
        return 2;
    }
    try {
        // The sets file is read and checked to its end before the folder is made, so a faulty one
        // leaves no output behind.
        const Sets sets = read_sets(sets_file);
        fs::create_directories(out_dir);
        for (const Shape& s : sets.shapes) make_shape(sets, s, out_dir, prefix);
    } catch (const std::exception& e) {
        std::cerr << "rubble_fragments: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
