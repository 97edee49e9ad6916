// Cameras: the mirror into GL's clip space, the winding it implies, rays and the main camera.
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/data/mesh.h"
#include "tests/support/scene_fixture.h"

namespace {

// Poses cameras in a scene and checks their matrices and rays against each other, with no GL
// involved. Tests place cameras through camera_at() and then project points through projection and
// view, or turn screen points back into rays and compare directions. The world has +z ahead and
// GL's view space has +z behind, so the view matrix must mirror; the first two tests pin that
// mirror and the triangle winding that follows from it. The others cover rays, portrait widening
// and the choice of main camera.
class Cameras : public test::SceneFixture {
protected:
    eng::Camera* camera_at(eng::vec3 pos, eng::vec3 euler_deg, float depth = 0) {
        eng::Object* o = scene().create_object("Camera");
        o->transform().set_pose(pos, eng::euler(euler_deg));
        auto* c = o->add_component<eng::Camera>();
        c->depth = depth;
        return c;
    }
    // The aspect is fixed at 16:9, so results are for a landscape view. Dividing by w gives
    // positions in -1 to 1 for points inside the view; a point behind the camera has a negative w,
    // which flips its signs, so such points are tested in view space instead.
    static eng::vec3 ndc(const eng::Camera& c, eng::vec3 p) {
        const glm::vec4 clip = c.projection_matrix(16.f / 9.f) * c.view_matrix() * glm::vec4(p, 1);
        return eng::vec3(clip) / clip.w;
    }
};

TEST_F(Cameras, WhatIsAheadLandsInsideTheView) {
    const eng::Camera* c = camera_at({0, 2, -5}, {0, 0, 0});
    const eng::vec3 ahead = ndc(*c, {0, 2, 5});
    EXPECT_NEAR(ahead.x, 0, 1e-5);
    EXPECT_NEAR(ahead.y, 0, 1e-5);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    // +x is to the right and +y up on screen, as the game's numbers assume.
    EXPECT_GT(ndc(*c, {1, 2, 5}).x, 0);
    EXPECT_GT(ndc(*c, {0, 3, 5}).y, 0);
    // Farther is deeper.
    EXPECT_GT(ndc(*c, {0, 2, 50}).z, ahead.z);
    const glm::vec4 behind = c->view_matrix() * glm::vec4(0, 2, -10, 1);
    EXPECT_GT(behind.z, 0) << "behind the camera is outside GL's view (+z in view space)";
}

TEST_F(Cameras, OutwardFacesTurnClockwiseOnScreen) {
    // The renderer culls with glFrontFace(GL_CW): faces toward the camera must come out clockwise.
    const eng::MeshRef cube = eng::load_mesh("builtin:cube");
    for (eng::vec3 angles : {eng::vec3(0, 0, 0), eng::vec3(20, 35, 0), eng::vec3(-30, 200, 10)}) {
        eng::Camera* c = camera_at({0, 0, 0}, angles);
        // Backing off 4 units along its own forward keeps the camera aimed at the origin whatever
        // its angles are.
        c->transform().set_position(-c->transform().forward() * 4.f);
        int front = 0, back = 0;
        for (size_t i = 0; i < cube->indices.size(); i += 3) {
            const eng::vec3 a = cube->positions[cube->indices[i]], b = cube->positions[cube->indices[i + 1]],
                            d = cube->positions[cube->indices[i + 2]];
            const eng::vec3 pa = ndc(*c, a), pb = ndc(*c, b), pd = ndc(*c, d);
            // Twice the signed area on screen, with y up: negative means clockwise. With a at (0,
            // 0), b at (0, 1) and d at (1, 0) it is 0 * 0 - 1 * 1 = -1, a clockwise turn.
            const float area = (pb.x - pa.x) * (pd.y - pa.y) - (pd.x - pa.x) * (pb.y - pa.y);
            // Facing is decided in world space, from the index order alone, so it is independent
            // of the projected area it is compared with.
            const eng::vec3 normal = glm::cross(b - a, d - a);
            const bool faces_camera = glm::dot(normal, c->transform().position() - a) > 0;
            // A triangle seen edge-on has an area near zero whose sign is only rounding, so it
            // proves nothing either way.
            if (std::abs(area) < 1e-6f) continue;
            if (faces_camera) {
                EXPECT_LT(area, 0) << "triangle " << i / 3;
                ++front;
            } else {
                EXPECT_GT(area, 0) << "triangle " << i / 3;
                ++back;
            }
        }
        // Without these counts the test would pass even if the loop had skipped every triangle.
        EXPECT_GT(front, 0);
        EXPECT_GT(back, 0);
    }
}

TEST_F(Cameras, RaysGoThroughWhatTheScreenShows) {
    const eng::Camera* c = camera_at({3, 4, -6}, {15, 30, 0});
    const eng::vec2 screen(1280, 720);
    const eng::Ray centre = c->screen_point_to_ray(screen * 0.5f, screen);
    EXPECT_NEAR(glm::dot(centre.direction, c->transform().forward()), 1, 1e-5);
    for (eng::vec3 p : {eng::vec3(5, 2, 10), eng::vec3(-4, 6, 20), eng::vec3(8, 1, 3)}) {
        const eng::vec3 s = c->world_to_screen_point(p, screen);
        const eng::Ray r = c->screen_point_to_ray(eng::vec2(s), screen);
        // Measured from the ray's own origin, so the check holds wherever along the line the ray
        // starts. A dot product within 1e-4 of 1 allows an angle of about 0.8 degrees.
        const eng::vec3 to_p = glm::normalize(p - r.origin);
        EXPECT_NEAR(glm::dot(to_p, r.direction), 1, 1e-4) << p.x << " " << p.y << " " << p.z;
        // The z of a screen point is the depth along the camera's forward axis, not the
        // straight-line distance, which is longer for points off to the side.
        EXPECT_NEAR(s.z, glm::dot(p - c->transform().position(), c->transform().forward()), 1e-3);
    }
}

TEST_F(Cameras, ViewportRaysUseTheScreenShape) {
    // viewport_point_to_ray() takes no screen size, so the shape has to be set on the engine's
    // view before the rays are asked for.
    engine().view().screen = {1000, 500};
    const eng::Camera* c = camera_at({0, 0, 0}, {0, 0, 0});
    const eng::Ray right_edge = c->viewport_point_to_ray({1, 0.5f});
    const eng::Ray top_edge = c->viewport_point_to_ray({0.5f, 1});
    // Half the vertical field of view up, and twice its tangent across (2:1 screen).
    const float t = std::tan(glm::radians(c->fieldOfView * 0.5f));
    // Dividing by z turns the direction into a tangent, which does not depend on the ray's length.
    EXPECT_NEAR(top_edge.direction.y / top_edge.direction.z, t, 1e-4);
    EXPECT_NEAR(right_edge.direction.x / right_edge.direction.z, 2 * t, 1e-4);
}

// Horizontal field of view, degrees, that a projection matrix shows.
float horizontal_fov(const glm::mat4& proj) { return glm::degrees(2 * std::atan(1 / proj[0][0])); }

TEST_F(Cameras, PortraitViewsAreAtLeastAsWideAsALandscapeOne) {
    struct Case {
        float fov, aspect;
    };
    // The 0.99 case sits just under square, where widening must already apply. For 60 degrees,
    // 16:9 shows about 91.5 degrees across; at 720 by 1280 that takes a vertical field of about
    // 122.6 degrees.
    const Case portrait[] = {{60, 720.f / 1280.f}, {60, 9.f / 21.f}, {60, 0.99f}, {20, 0.5f}, {90, 0.3f}};
    eng::Camera* c = camera_at({0, 0, 0}, {0, 0, 0});
    for (const Case& k : portrait) {
        SCOPED_TRACE(testing::Message() << "fov " << k.fov << " aspect " << k.aspect);
        c->fieldOfView = k.fov;
        const float wide = horizontal_fov(c->projection_matrix(16.f / 9.f));
        EXPECT_GE(horizontal_fov(c->projection_matrix(k.aspect)), wide - 0.01f);
        EXPECT_GT(c->vertical_fov(k.aspect), k.fov);
        // The bound keeps the angle short of 180 degrees, where the tangent of its half has no
        // finite value. The most extreme case here, 90 degrees at aspect 0.3, needs about 161.
        EXPECT_LE(c->vertical_fov(k.aspect), 179.f);
        EXPECT_FLOAT_EQ(c->fieldOfView, k.fov) << "the field the game sets stays as it is";
    }
    // Landscape and square viewports draw exactly the field of view they are given.
    const Case landscape[] = {{60, 1}, {60, 4.f / 3.f}, {60, 16.f / 9.f}, {60, 21.f / 9.f}, {20, 16.f / 9.f}};
    for (const Case& k : landscape) {
        SCOPED_TRACE(testing::Message() << "fov " << k.fov << " aspect " << k.aspect);
        c->fieldOfView = k.fov;
        // Compared exactly, not nearly: from aspect 1 upward the given angle has to reach the
        // projection untouched, with planes at 0.1 and 1000.
        EXPECT_EQ(c->projection_matrix(k.aspect), glm::perspective(glm::radians(k.fov), k.aspect, 0.1f, 1000.f));
    }
}

TEST_F(Cameras, PortraitRaysGoThroughWhatTheScreenShows) {
    const eng::Camera* c = camera_at({3, 4, -6}, {15, 30, 0});
    const eng::vec2 screen(720, 1280);
    // The screen's left edge looks as far aside as a landscape window's does.
    const eng::Ray left = c->screen_point_to_ray({0, 640}, screen);
    // In the camera's own axes the left edge has a negative x, hence the minus sign in the check
    // below.
    const eng::vec3 local = c->transform().inverse_transform_direction(left.direction);
    const float landscape = std::tan(glm::radians(c->fieldOfView * 0.5f)) * 16.f / 9.f;
    EXPECT_NEAR(-local.x / local.z, landscape, 1e-3);
    for (eng::vec3 p : {eng::vec3(5, 2, 10), eng::vec3(-4, 6, 20), eng::vec3(8, 1, 3)}) {
        const eng::vec3 s = c->world_to_screen_point(p, screen);
        const eng::Ray r = c->screen_point_to_ray(eng::vec2(s), screen);
        EXPECT_NEAR(glm::dot(glm::normalize(p - r.origin), r.direction), 1, 1e-4) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(Cameras, MainCameraIsTheEnabledOneOnTop) {
    EXPECT_EQ(eng::Camera::main(), nullptr);
    eng::Camera* low = camera_at({0, 0, 0}, {0, 0, 0}, -1);
    eng::Camera* high = camera_at({0, 0, 0}, {0, 0, 0}, 5);
    EXPECT_EQ(eng::Camera::main(), high);
    high->set_enabled(false);
    EXPECT_EQ(eng::Camera::main(), low);
    // Enabled again first, so that only the inactive object can rule this camera out.
    high->set_enabled(true);
    high->object()->set_active(false);
    EXPECT_EQ(eng::Camera::main(), low);
    scene().destroy(low->object());
    // A frame runs before the check, so the test does not rely on destroy() taking effect at once.
    // The higher camera still exists, but its object is inactive, so no main camera remains.
    run_frames(1);
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace
