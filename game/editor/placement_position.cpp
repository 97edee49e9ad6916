#include "game/editor/placement_position.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace game {

namespace {
// Nearest whole number, halves to even; kept in floats, since grid shifts add fractions.
float round_even(float v) { return std::nearbyint(v); }

// Half of a box's extent along a direction (blocks turn in 90° steps, so faces point along axes).
float half_along(const glm::vec3& extents, const glm::vec3& dir) { return 0.5f * glm::dot(glm::abs(dir), extents); }

// Where the new block goes on an attach face: beside the mark as the face's block lays it out,
// but at the distance from the face that the new block's own extent needs, so that a block of
// another size or turn touches the face rather than floating off it or sinking into it.
glm::vec3 on_face(const PlacementHit& hit, const glm::vec3& extents) {
    const glm::vec3 mark = *hit.marker;
    if (!hit.block_centre || extents == glm::vec3(0)) return mark;
    const glm::vec3& n = hit.face_normal;
    const glm::vec3 beside = mark - n * glm::dot(mark - *hit.block_centre, n);
    return beside + n * (hit.block_half + half_along(extents, n));
}
}  // namespace

PlacementHit placement_hit(const eng::RaycastHit& hit) {
    PlacementHit out;
    out.point = hit.point;
    out.normal = hit.normal;
    if (!hit.gameObject) return out;
    if (hit.gameObject->compare_tag("Finish")) {
        out.kind = PlacementHit::Kind::Ground;
    } else if (hit.gameObject->compare_tag("Build")) {
        out.kind = PlacementHit::Kind::AttachFace;
        const eng::Transform& face = hit.gameObject->transform();
        if (face.child_count() > 0) out.marker = face.child(0)->position();
        // Faces sit two levels below the block's root, offset from its centre along one axis.
        const eng::Transform* set = face.parent();
        const eng::Transform* root = set ? set->parent() : nullptr;
        if (root && out.marker) {
            const glm::vec3 centre = root->position();
            const glm::vec3 out_dir = face.position() - centre;
            if (glm::dot(out_dir, out_dir) > 1e-8f) {
                out.block_centre = centre;
                out.face_normal = glm::normalize(out_dir);
                out.block_half = half_along(turned_extents(root->lossy_scale(), root->rotation()), out.face_normal);
            }
        }
    }
    return out;
}

glm::vec3 turned_extents(const glm::vec3& scale, const glm::quat& rotation) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    glm::vec3 e(0);
    for (int axis = 0; axis < 3; ++axis) e += glm::abs(r[axis]) * std::abs(scale[axis]);
    return e;
}

glm::vec3 smart_position(const PlacementHit& hit, const TypeMeasures& t, const TurnFlags& flags) {
    switch (hit.kind) {
    case PlacementHit::Kind::AttachFace:
        return hit.marker ? on_face(hit, t.extents) : glm::vec3(0);
    case PlacementHit::Kind::Other:
        return glm::vec3(0);
    case PlacementHit::Kind::Ground:
        break;
    }
    const glm::vec3& p = hit.point;
    const float sx = 2 * t.offsetX;
    const float sz = 2 * t.offsetZ;
    float i = round_even(p.x / sx);
    float k = round_even(p.z / sz);
    float y = round_even(p.y + t.height / 2);
    if (flags.uperrt) {
        y = round_even(p.y) + t.YnormalOffset;
        i += t.rotoffsetX / sx;
    } else if (flags.sidrt) {
        i += t.rotoffsetX / sx;
        k += t.rotoffsetZ / sz;
    }
    return {sx * i, y, sz * k};
}

glm::vec3 simple_position(const PlacementHit& hit, const TypeMeasures& t, const TurnFlags& flags,
                         const glm::vec3& extra) {
    const glm::vec3& p = hit.point;
    const glm::vec3& n = hit.normal;
    glm::vec3 q = p;
    // A block on its side aimed at another block sits where the ray met it, unlifted.
    if (!(flags.uperrt && hit.kind != PlacementHit::Kind::Ground))
        q = p + glm::vec3(n.x * t.offsetX * 10, n.y * t.YnormalOffset * 2, n.z * t.offsetZ * 10);
    const float c = 5 * t.YnormalOffset;
    float i = round_even(q.x / c) + extra.x / (17 * t.offsetX);
    float y;
    if (!flags.uperrt) {
        y = round_even(q.y + t.height / 2) + extra.y / (17 * t.YnormalOffset);
    } else {
        i += t.offsetX;
        y = round_even(q.y) + t.YnormalOffset * 0.25f;
    }
    float k = round_even(q.z / c) + extra.z / (17 * t.offsetZ);
    if (flags.uperrt) {
        i -= 1.5f * t.rotoffsetX / c;
    } else if (flags.sidrt) {
        i += t.rotoffsetX / c;
        k += t.rotoffsetZ / c;
    }
    const float floor = flags.uperrt                  ? t.YnormalOffset + kPlacementFloor
                        : (flags.sidrt || flags.cicrot) ? kPlacementFloor
                                                        : 5 * t.YnormalOffset + kPlacementFloor;
    if (y < floor) y = floor;
    return {c * i, y, c * k};
}

glm::vec3 object_position(const PlacementHit& hit, const TypeMeasures& type, const TurnFlags& flags,
                         const glm::vec3& extra, bool smartBuilder) {
    return smartBuilder ? smart_position(hit, type, flags) : simple_position(hit, type, flags, extra);
}

}  // namespace game
