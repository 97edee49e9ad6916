#pragma once
// Position, rotation and scale of an object, relative to its parent.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Object;

enum class Space { Self, World };

// Part of every Object; never created on its own.
class Transform {
public:
    explicit Transform(Object* owner) : owner_(owner) {}

    Object* object() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_.at(static_cast<size_t>(i)); }
    int sibling_index() const;
    // Moves under `parent` (nullptr: scene root); keeps the world pose unless told otherwise.
    void set_parent(Transform* parent, bool keep_world = true);

    vec3 local_position() const { return local_pos_; }
    quat local_rotation() const { return local_rot_; }
    vec3 local_scale() const { return local_scale_; }
    void set_local_position(const vec3& p);
    void set_local_rotation(const quat& r);
    void set_local_scale(const vec3& s);
    vec3 local_euler_angles() const { return eng::euler_angles(local_rot_); }
    void set_local_euler_angles(const vec3& degrees) { set_local_rotation(euler(degrees)); }

    vec3 position() const;
    quat rotation() const;
    // Product of the scales up the hierarchy (no shear).
    vec3 lossy_scale() const;
    void set_position(const vec3& p);
    void set_rotation(const quat& r);
    void set_pose(const vec3& p, const quat& r);
    vec3 euler_angles() const { return eng::euler_angles(rotation()); }
    void set_euler_angles(const vec3& degrees) { set_rotation(euler(degrees)); }

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }

    void translate(const vec3& delta, Space space = Space::Self);
    void rotate(const vec3& euler_degrees, Space space = Space::Self);
    void rotate_around(const vec3& point, const vec3& axis, float degrees);
    void look_at(const vec3& target, const vec3& up = vec3(0, 1, 0));

    // Local-to-world matrix (with scale).
    glm::mat4 local_to_world() const;
    vec3 transform_point(const vec3& local) const;
    vec3 inverse_transform_point(const vec3& world) const;
    vec3 transform_direction(const vec3& local) const { return rotation() * local; }
    vec3 inverse_transform_direction(const vec3& world) const { return glm::inverse(rotation()) * world; }

    // Counts every change of this transform's local values; systems compare it to spot moves.
    uint32_t version() const { return version_; }
    // Sum of version() up the parent chain: changes when this or any parent moved.
    uint32_t hierarchy_version() const;

    bool is_child_of(const Transform* other) const;

private:
    friend class Object;
    friend class Scene;
    void touch();

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    vec3 local_pos_{0};
    quat local_rot_{1, 0, 0, 0};
    vec3 local_scale_{1};
    uint32_t version_ = 0;
};

}  // namespace eng
