/*
 * Stores a pose relative to the parent and works out world values by recursing up the parent chain
 * on each call, with no cached world matrix. World setters convert their input through the current
 * parent into local values, check it, then write. Successful changes end in touch(), which bumps
 * this transform's version and the scene's counter so that other systems can notice. Relinking in
 * set_parent therefore has to happen between reading the old world pose and writing the new local
 * one.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace eng {

namespace {

std::string pose_text(const float* v, int n) {
    std::string s = "(";
    for (int i = 0; i < n; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v[i]));
        s += (i ? ", " : "") + std::string(buf);
    }
    return s + ")";
}
std::string pose_text(const vec3& v) { return pose_text(&v.x, 3); }
std::string pose_text(const quat& q) {
    // Copied out by name so the text reads x, y, z, w whatever order the quaternion stores them
    // in.
    const vec4 v(q.x, q.y, q.z, q.w);
    return pose_text(&v.x, 4);
}

// A zero quaternion has no direction; a large one's squared length overflows a float.
bool usable_rotation(const quat& q) {
    return finite(q) && glm::length(glm::dvec4(q.x, q.y, q.z, q.w)) > 0;
}

// In double, so that a large but finite quaternion still gives its direction.
quat unit_rotation(const quat& q) {
    const glm::dvec4 d(q.x, q.y, q.z, q.w);
    const vec4 n(d / glm::length(d));
    // The quat constructor takes w first.
    return quat(n.w, n.x, n.y, n.z);
}

}  // namespace

// A non-finite pose would reach the physics broadphase and the camera, so it is refused and
// the old pose stays.
#define RUBBLE_REFUSE_POSE_IF_(cond, what, value) \
    RUBBLE_WARN_RETURN_IF(cond, owner_->path() + ": refused " what " " + pose_text(value) + ", not a finite pose")

int Transform::sibling_index() const {
    if (!parent_) return owner_->scene_root_index();
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

bool Transform::is_child_of(const Transform* other) const {
    // The walk starts at this transform, so it counts as a child of itself; set_parent relies on
    // that to refuse itself as parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_) return;
    RUBBLE_ASSERT(!(parent && parent->is_child_of(this)), "a transform cannot become its own descendant");
    // A cycle would make every walk up the parent chain endless.
    if (parent && parent->is_child_of(this)) return;
    // Read before relinking, since these three go through parent_.
    const vec3 wp = position();
    const quat wr = rotation();
    const vec3 ws = lossy_scale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        // Converts through the new parent, so parent_ must already be switched.
        set_pose(wp, wr);
        // World scale 6 under a parent of scale 2 becomes local scale 3.
        const vec3 ps = parent_ ? parent_->lossy_scale() : vec3(1);
        local_scale_ = ws / ps;
    }
    touch();
    owner_->parent_changed();
}

void Transform::set_local_position(const vec3& p) {
    RUBBLE_REFUSE_POSE_IF_(!finite(p), "local position", p);
    local_pos_ = p;
    touch();
}
void Transform::set_local_rotation(const quat& r) {
    RUBBLE_REFUSE_POSE_IF_(!usable_rotation(r), "local rotation", r);
    local_rot_ = unit_rotation(r);
    touch();
}
void Transform::set_local_scale(const vec3& s) {
    RUBBLE_REFUSE_POSE_IF_(!finite(s), "local scale", s);
    local_scale_ = s;
    touch();
}

glm::mat4 Transform::local_to_world() const {
    glm::mat4 m = glm::mat4_cast(local_rot_);
    // Scaling the columns makes scale act before rotation, matching transform_point.
    m[0] *= local_scale_.x;
    m[1] *= local_scale_.y;
    m[2] *= local_scale_.z;
    m[3] = vec4(local_pos_, 1);
    return parent_ ? parent_->local_to_world() * m : m;
}

vec3 Transform::position() const {
    if (!parent_) return local_pos_;
    return parent_->transform_point(local_pos_);
}

quat Transform::rotation() const {
    if (!parent_) return local_rot_;
    return parent_->rotation() * local_rot_;
}

vec3 Transform::lossy_scale() const {
    return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

vec3 Transform::transform_point(const vec3& local) const {
    // Scale, then rotate, then move: x = 1 with scale 2, no rotation and position 5 gives 7.
    const vec3 p = local_rot_ * (local * local_scale_) + local_pos_;
    return parent_ ? parent_->transform_point(p) : p;
}

vec3 Transform::inverse_transform_point(const vec3& world) const {
    // Outer parents are undone first, then this transform in reverse order: 7 becomes (7 - 5) / 2
    // = 1.
    const vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    return (glm::inverse(local_rot_) * (p - local_pos_)) / local_scale_;
}

void Transform::set_position(const vec3& p) {
    const vec3 local = parent_ ? parent_->inverse_transform_point(p) : p;
    // A finite world point can still give a non-finite local one, as when a parent's scale is 0 on
    // some axis.
    RUBBLE_REFUSE_POSE_IF_(!finite(p) || !finite(local), "position", p);
    local_pos_ = local;
    touch();
}

void Transform::set_rotation(const quat& r) {
    RUBBLE_REFUSE_POSE_IF_(!usable_rotation(r), "rotation", r);
    // Solves parent * local = world for local; `r` is made unit length first so a large one cannot
    // overflow the float product.
    local_rot_ = unit_rotation(parent_ ? glm::inverse(parent_->rotation()) * unit_rotation(r) : r);
    touch();
}

void Transform::set_pose(const vec3& p, const quat& r) {
    const vec3 local = parent_ ? parent_->inverse_transform_point(p) : p;
    // Both checks come before either write, so a refused pose changes neither position nor
    // rotation.
    RUBBLE_REFUSE_POSE_IF_(!finite(p) || !finite(local), "position", p);
    RUBBLE_REFUSE_POSE_IF_(!usable_rotation(r), "rotation", r);
    local_pos_ = local;
    local_rot_ = unit_rotation(parent_ ? glm::inverse(parent_->rotation()) * unit_rotation(r) : r);
    touch();
}

void Transform::translate(const vec3& delta, Space space) {
    // In Self space the delta is turned by the rotation but not scaled.
    set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const vec3& euler_degrees, Space space) {
    const quat q = euler(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) set_local_rotation(local_rot_ * q);
    else set_rotation(q * rotation());
}

void Transform::rotate_around(const vec3& point, const vec3& axis, float degrees) {
    const quat q = angle_axis(degrees, axis);
    // Swings the offset from the point: (1, 0, 0) turned 180 degrees about y around the origin
    // lands at (-1, 0, 0).
    set_pose(point + q * (position() - point), q * rotation());
}

void Transform::look_at(const vec3& target, const vec3& up) {
    set_rotation(look_rotation(target - position(), up));
}

#undef RUBBLE_REFUSE_POSE_IF_

void Transform::touch() {
    // Children's versions are left alone; hierarchy_version() covers them.
    ++version_;
    ++owner_->scene().pose_changes_;
}

uint32_t Transform::hierarchy_version() const {
    uint32_t v = 0;
    // Own version 3 and parent version 2 give 5, and 6 once the parent moves.
    for (const Transform* t = this; t; t = t->parent_) v += t->version_;
    return v;
}

}  // namespace eng
