/*
 * Builds the built-in shapes in code, reads and writes binary mesh packs, and hands out shared
 * meshes by path. load_mesh first asks the engine's cache, then either generates a shape or has
 * read_mesh_pack load a whole pack, whose meshes it caches one by one. Both routes give a mesh at
 * least one submesh and computed bounds before it is shared as const. The writer and the Reader
 * must agree field by field, since a pack holds raw values in sequence with no tags between them.
 */
#include "engine/data/mesh.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/value_io.h"

namespace eng {

namespace {

constexpr char kMagic[4] = {'R', 'M', 'S', 'H'};
constexpr uint32_t kVersion = 1;

// Each face gets four vertices of its own, 24 in all with 36 indices, because a corner shared
// between faces could hold only one normal.
Mesh make_cube() {
    Mesh m;
    m.name = "builtin:cube";
    const vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The y faces take a fixed u because the cross product with (0, 1, 0) is zero there and cannot
    // be normalized. For normal (1, 0, 0), u is (0, 0, -1) and v is (0, 1, 0).
    for (const vec3& normal : n) {
        // Two axes spanning the face, chosen so that (u x v) points along the normal.
        const vec3 u = std::abs(normal.y) > 0.5f ? vec3(1, 0, 0) : glm::normalize(glm::cross(vec3(0, 1, 0), normal));
        const vec3 v = glm::cross(normal, u);
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        const vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const vec2& c : corners) {
            m.positions.push_back(0.5f * (normal + c.x * u + c.y * v));
            m.normals.push_back(normal);
            m.uvs.push_back(vec2((c.x + 1) * 0.5f, (c.y + 1) * 0.5f));
        }
        const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
        for (uint32_t i : idx) m.indices.push_back(base + i);
    }
    return m;
}

// Rings run from the top pole (r = 0) to the bottom one. Each has segments + 1 vertices, the last
// repeating the first position so that the texture's u can reach 1 at the seam. 16 rings and 24
// segments make 17 * 25 = 425 vertices.
void add_grid(Mesh& m, int rings, int segments, float radius, float half_height) {
    // A sphere (half_height 0) or a capsule: hemispheres pushed apart along y.
    const float pi = 3.14159265f;
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
        const float y = std::cos(phi);
        const float s = std::sin(phi);
        // With 16 rings, rings 0 to 8 move up and 9 to 16 move down, so the band between rings 8
        // and 9 stretches into the capsule's side wall.
        const float shift = (r <= rings / 2 ? half_height : -half_height);
        for (int k = 0; k <= segments; ++k) {
            const float th = 2 * pi * static_cast<float>(k) / static_cast<float>(segments);
            const vec3 n(s * std::sin(th), y, s * std::cos(th));
            m.positions.push_back(n * radius + vec3(0, shift, 0));
            m.normals.push_back(n);
            m.uvs.push_back(vec2(static_cast<float>(k) / static_cast<float>(segments),
                                 1 - static_cast<float>(r) / static_cast<float>(rings)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(k);
            const uint32_t b = a + stride;
            for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
        }
}

Mesh make_builtin(const std::string& name) {
    Mesh m;
    if (name == "builtin:cube") return make_cube();
    m.name = name;
    if (name == "builtin:sphere") add_grid(m, 16, 24, 0.5f, 0);
    else if (name == "builtin:capsule") add_grid(m, 16, 24, 0.5f, 0.5f);
    else if (name == "builtin:cylinder") {
        const float pi = 3.14159265f;
        const int seg = 24;
        // The side's vertices come in bottom and top pairs, 50 in all, so column k starts at index
        // 2 * k.
        for (int k = 0; k <= seg; ++k) {
            const float th = 2 * pi * static_cast<float>(k) / seg;
            const vec3 n(std::sin(th), 0, std::cos(th));
            for (float y : {-1.f, 1.f}) {
                m.positions.push_back(n * 0.5f + vec3(0, y, 0));
                m.normals.push_back(n);
                m.uvs.push_back(vec2(static_cast<float>(k) / seg, (y + 1) * 0.5f));
            }
        }
        for (uint32_t k = 0; k < static_cast<uint32_t>(seg); ++k) {
            const uint32_t a = 2 * k;
            for (uint32_t i : {a, a + 2, a + 1, a + 1, a + 2, a + 3}) m.indices.push_back(i);
        }
        // The caps need vertices of their own because their normals point along y, not sideways.
        // The bottom cap's centre is vertex 50 and the top one's is 76, each followed by 25 rim
        // vertices.
        for (float y : {-1.f, 1.f}) {
            const uint32_t centre = static_cast<uint32_t>(m.positions.size());
            m.positions.push_back(vec3(0, y, 0));
            m.normals.push_back(vec3(0, y, 0));
            m.uvs.push_back(vec2(0.5f));
            for (int k = 0; k <= seg; ++k) {
                const float th = 2 * pi * static_cast<float>(k) / seg;
                m.positions.push_back(vec3(std::sin(th) * 0.5f, y, std::cos(th) * 0.5f));
                m.normals.push_back(vec3(0, y, 0));
                m.uvs.push_back(vec2(0.5f + std::sin(th) * 0.5f, 0.5f + std::cos(th) * 0.5f));
            }
            for (uint32_t k = 0; k < static_cast<uint32_t>(seg); ++k) {
                if (y > 0) for (uint32_t i : {centre, centre + 1 + k, centre + 2 + k}) m.indices.push_back(i);
                else for (uint32_t i : {centre, centre + 2 + k, centre + 1 + k}) m.indices.push_back(i);
            }
        }
    } else if (name == "builtin:plane" || name == "builtin:quad") {
        const bool plane = name == "builtin:plane";
        const float h = plane ? 5.f : 0.5f;
        const vec3 n = plane ? vec3(0, 1, 0) : vec3(0, 0, -1);
        const vec2 c[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const vec2& p : c) {
            m.positions.push_back(plane ? vec3(p.x * h, 0, p.y * h) : vec3(p.x * h, p.y * h, 0));
            m.normals.push_back(n);
            m.uvs.push_back((p + 1.f) * 0.5f);
        }
        // One order suits both shapes: cross(b - a, c - a) comes out along +y for the plane and
        // along -z for the quad.
        m.indices = {0, 2, 1, 0, 3, 2};
    } else {
        throw LoadError("unknown built-in mesh " + eng::quoted(name));
    }
    return m;
}

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and the pack
// takes the byte order of the machine that wrote it.
template <class T>
void put(std::ofstream& out, const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof(T));
}
template <class T>
void put_vec(std::ofstream& out, const std::vector<T>& v) {
    if (!v.empty()) out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(T)));
}

// A cursor over the whole file held in memory. Each read calls need first, and so throws LoadError
// instead of running past the end.
class Reader {
public:
    Reader(std::string data, std::string file) : data_(std::move(data)), file_(std::move(file)) {}
    template <class T>
    T get() {
        T v;
        need(sizeof(T));
        // Copied with memcpy because pos_ may be unaligned for T, for example after a name of 5
        // bytes.
        std::memcpy(&v, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    template <class T>
    void get_vec(std::vector<T>& v, uint32_t n) {
        // Checked before the resize, so a count larger than the rest of the file fails without
        // allocating for it.
        need(static_cast<size_t>(n) * sizeof(T));
        v.resize(n);
        if (n) std::memcpy(v.data(), data_.data() + pos_, n * sizeof(T));
        pos_ += n * sizeof(T);
    }
    std::string get_string(uint32_t n) {
        need(n);
        std::string s = data_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    [[noreturn]] void fail(const std::string& why) const { throw LoadError(file_ + ": " + why); }

private:
    void need(size_t n) const {
        if (pos_ + n > data_.size()) fail("truncated mesh file");
    }
    std::string data_;
    std::string file_;
    size_t pos_ = 0;
};

}  // namespace

void Mesh::compute_bounds() {
    if (positions.empty()) {
        bounds_min = bounds_max = vec3(0);
        return;
    }
    bounds_min = bounds_max = positions[0];
    for (const vec3& p : positions) {
        bounds_min = glm::min(bounds_min, p);
        bounds_max = glm::max(bounds_max, p);
    }
}

void Mesh::compute_flat_normals() {
    normals.assign(positions.size(), vec3(0, 1, 0));
    // Written as i + 2 < size so that an empty list does not wrap around and one or two leftover
    // indices are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        vec3 n = glm::cross(b - a, c - a);
        const float l = glm::length(n);
        // The test avoids dividing by zero for a triangle with no area. Corners (0, 0, 0), (1, 0,
        // 0) and (0, 1, 0) give the normal (0, 0, 1).
        if (l > 1e-12f) n /= l;
        for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] = n;
    }
}

// Each mesh must have as many normals as positions, and as many uvs unless it has none: only the
// position count is stored, and the reader uses it for all three arrays.
void write_mesh_pack(const std::string& file, const std::vector<Mesh>& meshes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(file + ": cannot write");
    out.write(kMagic, 4);
    put(out, kVersion);
    put(out, static_cast<uint32_t>(meshes.size()));
    for (const Mesh& m : meshes) {
        put(out, static_cast<uint32_t>(m.name.size()));
        out.write(m.name.data(), static_cast<std::streamsize>(m.name.size()));
        put(out, static_cast<uint32_t>(m.positions.size()));
        put(out, static_cast<uint32_t>(m.indices.size()));
        put(out, static_cast<uint32_t>(m.submeshes.size()));
        put(out, static_cast<uint32_t>(m.uvs.empty() ? 0 : 1));
        put_vec(out, m.positions);
        put_vec(out, m.normals);
        if (!m.uvs.empty()) put_vec(out, m.uvs);
        put_vec(out, m.indices);
        put_vec(out, m.submeshes);
    }
    if (!out) throw std::runtime_error(file + ": cannot write");
}

std::vector<Mesh> read_mesh_pack(const std::string& file) {
    std::string data;
    try {
        data = read_text_file(file);
    } catch (const std::runtime_error& e) {
        throw LoadError(e.what());
    }
    Reader r(std::move(data), file);
    const std::string magic = r.get_string(4);
    if (magic != std::string(kMagic, 4)) r.fail("not a mesh file");
    if (r.get<uint32_t>() != kVersion) r.fail("unsupported mesh file version");
    const uint32_t count = r.get<uint32_t>();
    std::vector<Mesh> out;
    for (uint32_t i = 0; i < count; ++i) {
        Mesh m;
        m.name = r.get_string(r.get<uint32_t>());
        const uint32_t nv = r.get<uint32_t>(), ni = r.get<uint32_t>(), ns = r.get<uint32_t>(), has_uv = r.get<uint32_t>();
        r.get_vec(m.positions, nv);
        r.get_vec(m.normals, nv);
        if (has_uv) r.get_vec(m.uvs, nv);
        r.get_vec(m.indices, ni);
        r.get_vec(m.submeshes, ns);
        for (uint32_t idx : m.indices)
            if (idx >= nv) r.fail("mesh " + eng::quoted(m.name) + " has an index out of range");
        // Added in 64 bits: first_index 4294967295 with index_count 1 would wrap to 0 in 32 bits
        // and pass the test.
        for (const SubMesh& s : m.submeshes)
            if (static_cast<uint64_t>(s.first_index) + s.index_count > ni) r.fail("mesh " + eng::quoted(m.name) + " has a bad submesh");
        for (const vec3& p : m.positions)
            if (!finite(p)) r.fail("mesh " + eng::quoted(m.name) + " has a position that is not a number");
        if (m.submeshes.empty()) m.submeshes.push_back(SubMesh{0, ni});
        m.compute_bounds();
        out.push_back(std::move(m));
    }
    return out;
}

MeshRef load_mesh(const std::string& path) {
    AssetCache* cache = engine_assets();
    if (MeshRef m = cache ? cache->find<const Mesh>(path) : nullptr) return m;
    if (path.rfind("builtin:", 0) == 0) {
        auto m = std::make_shared<Mesh>(make_builtin(path));
        if (m->submeshes.empty()) m->submeshes.push_back(SubMesh{0, static_cast<uint32_t>(m->indices.size())});
        m->compute_bounds();
        if (cache) cache->put(path, m);
        return m;
    }
    // Without a '#', hash is npos and substr returns the whole path. Such a path stands for the
    // first mesh in the pack.
    const size_t hash = path.find('#');
    const std::string file_part = path.substr(0, hash);
    std::string file;
    try {
        file = asset_file(file_part).string();
    } catch (const std::runtime_error& e) {
        throw LoadError(e.what());
    }
    std::vector<Mesh> meshes = read_mesh_pack(file);
    // A pack is read once: every mesh of it goes into the cache under "file#name".
    std::shared_ptr<Mesh> wanted;
    for (Mesh& m : meshes) {
        // The key and the test for the wanted mesh both use m.name, so they must come before m is
        // moved from.
        const std::string key = file_part + "#" + m.name;
        const std::string wanted_name = hash == std::string::npos ? std::string() : path.substr(hash + 1);
        const bool is_wanted = hash == std::string::npos ? !wanted : m.name == wanted_name;
        auto ref = std::make_shared<Mesh>(std::move(m));
        // The full key becomes the name so that write_value saves a path load_mesh can resolve:
        // mesh "body" of "a.mesh" is saved as "a.mesh#body".
        ref->name = key;
        if (cache) cache->put(key, ref);
        if (is_wanted) wanted = ref;
    }
    if (!wanted) throw LoadError(file_part + ": no mesh " + eng::quoted(hash == std::string::npos ? "" : path.substr(hash + 1)) + " in it");
    // Adds the form without a mesh name, such as "a.mesh", which the loop has not stored.
    if (cache) cache->put(path, wanted);
    return wanted;
}

// A JSON null clears the reference. A LoadError from load_mesh goes through ctx.fail, so that the
// context can report it as an error of the file being read.
void read_value(const nlohmann::json& j, MeshRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail("a mesh is named by its asset path");
    try {
        v = load_mesh(j.get<std::string>());
    } catch (const LoadError& e) {
        ctx.fail(e.what());
    }
}

nlohmann::json write_value(const MeshRef& v) { return v ? nlohmann::json(v->name) : nlohmann::json(nullptr); }

}  // namespace eng
