// Sun shadow cascades: they cover the view, agree with the light, and hold still under stable fit.
#include "engine/render/shadow_cascades.h"

#include <gtest/gtest.h>

namespace {

using eng::ShadowProjection;
using eng::ShadowView;
using eng::vec3;

// Angles are in degrees, turned into a rotation by eng::euler. The 60 degree field of view is the
// vertical one, and the width follows from the aspect; the corner points computed below rely on
// both of these and on the 0.3 near plane.
ShadowView view_of(vec3 eye, vec3 angles) {
    ShadowView v;
    v.eye = eye;
    v.rotation = eng::euler(angles);
    v.fov_degrees = 60;
    v.aspect = 16.f / 9.f;
    v.near_plane = 0.3f;
    return v;
}

// Divides by w, so the result is in the box's own coordinates, where the inside runs from -1 to 1
// on each axis.
vec3 project(const glm::mat4& m, vec3 p) {
    const glm::vec4 c = m * glm::vec4(p, 1);
    return vec3(c) / c.w;
}

TEST(ShadowCascades, CountFollowsTheQualityChoice) {
    const ShadowView v = view_of({0, 2, 0}, {10, 0, 0});
    const vec3 sun = glm::normalize(vec3(0.3f, -1, 0.4f));
    // A choice of 0 cascades still gives one: the view is not split, but it has its shadow map.
    EXPECT_EQ(eng::fit_shadow_cascades(v, sun, 80, 0, ShadowProjection::StableFit, 1024).count, 1);
    EXPECT_EQ(eng::fit_shadow_cascades(v, sun, 80, 2, ShadowProjection::StableFit, 1024).count, 2);
    EXPECT_EQ(eng::fit_shadow_cascades(v, sun, 80, 4, ShadowProjection::CloseFit, 1024).count, 4);
    // With a shadow distance of 0 there is nothing to cover, so the count is 0 even though four
    // cascades were asked for.
    EXPECT_EQ(eng::fit_shadow_cascades(v, sun, 0, 4, ShadowProjection::CloseFit, 1024).count, 0);
}

TEST(ShadowCascades, EachCascadeHoldsItsSliceOfTheView) {
    const vec3 sun = glm::normalize(vec3(-0.5f, -0.7f, 0.5f));
    for (ShadowProjection fit : {ShadowProjection::CloseFit, ShadowProjection::StableFit})
        for (int n : {0, 2, 4}) {
            const ShadowView v = view_of({4, 12, -9}, {20, -30, 0});
            const eng::ShadowSetup s = eng::fit_shadow_cascades(v, sun, 100, n, fit, 1024);
            // Each slice must begin where the one before it ended, and the first at the near
            // plane. A gap would leave a band of the view without shadows.
            float previous_far = v.near_plane;
            for (int c = 0; c < s.count; ++c) {
                const eng::ShadowCascade& sc = s.cascades[static_cast<size_t>(c)];
                EXPECT_NEAR(sc.near_distance, previous_far, 1e-4);
                previous_far = sc.far_distance;
                // Points along the view inside the slice map inside the cascade's box.
                const vec3 fwd = v.rotation * vec3(0, 0, 1), right = v.rotation * vec3(1, 0, 0), up = v.rotation * vec3(0, 1, 0);
                // Half of the 60 degree vertical field of view: at distance d the view reaches t *
                // d above and below its centre line.
                const float t = std::tan(glm::radians(30.f));
                for (float d : {sc.near_distance, 0.5f * (sc.near_distance + sc.far_distance), sc.far_distance})
                    for (float sx : {-1.f, 1.f})
                        for (float sy : {-1.f, 1.f}) {
                            // One corner of the view's cross-section at distance d. At d = 100 it
                            // lies about 57.7 up or down and 102.6 to the side, as t is about
                            // 0.577 and the aspect 16/9. The factor 0.999 draws it just inside the
                            // edge, so that rounding does not decide the result.
                            const vec3 p = v.eye + fwd * d + right * (sx * t * v.aspect * d * 0.999f) + up * (sy * t * d * 0.999f);
                            const vec3 q = project(sc.view_proj, p);
                            EXPECT_LE(std::abs(q.x), 1.0001f) << "cascade " << c;
                            EXPECT_LE(std::abs(q.y), 1.0001f) << "cascade " << c;
                            EXPECT_LE(std::abs(q.z), 1.0001f) << "cascade " << c;
                        }
            }
            // The slices together must end at the shadow distance, whatever the number of
            // cascades.
            EXPECT_NEAR(previous_far, 100, 1e-3);
        }
}

TEST(ShadowCascades, ACasterTowardTheSunShadesThePointBelowIt) {
    const vec3 sun = glm::normalize(vec3(-0.6f, -0.6f, 0.5f));
    const ShadowView v = view_of({0, 12, -10}, {25, 15, 0});
    const eng::ShadowSetup s = eng::fit_shadow_cascades(v, sun, 80, 2, ShadowProjection::StableFit, 1024);
    const vec3 ground(2, 10, 6);
    for (float up_sun : {1.f, 5.f, 30.f}) {
        // The sun vector is the direction in which the light travels, so subracting it moves the
        // point toward the light. The caster and the ground point then lie on one ray.
        const vec3 caster = ground - sun * up_sun;
        const vec3 g = project(s.cascades[0].view_proj, ground), c = project(s.cascades[0].view_proj, caster);
        // Points on one ray of light must fall on the same texel, or the shadow would land beside
        // its caster. They differ in depth alone, and the smaller z wins as the nearer one.
        EXPECT_NEAR(g.x, c.x, 1e-4);
        EXPECT_NEAR(g.y, c.y, 1e-4);
        EXPECT_LT(c.z, g.z) << "the caster is nearer the light";
    }
}

TEST(ShadowCascades, StableFitSnapsToWholeTexelsAndKeepsItsSizeWhileTurning) {
    const vec3 sun = glm::normalize(vec3(0.2f, -1, 0.3f));
    const int size = 1024;
    const eng::ShadowSetup a = eng::fit_shadow_cascades(view_of({0, 5, 0}, {10, 0, 0}), sun, 60, 2, ShadowProjection::StableFit, size);
    // The eye moves by a tiny amount that has no reason to match whole texels, so a box that
    // simply followed it would show a fraction of a texel here.
    const eng::ShadowSetup b = eng::fit_shadow_cascades(view_of({0.013f, 5, 0.007f}, {10, 0, 0}), sun, 60, 2, ShadowProjection::StableFit, size);
    const eng::ShadowSetup turned = eng::fit_shadow_cascades(view_of({0, 5, 0}, {10, 70, 0}), sun, 60, 2, ShadowProjection::StableFit, size);
    for (int c = 0; c < 2; ++c) {
        const glm::mat4& ma = a.cascades[static_cast<size_t>(c)].view_proj;
        const glm::mat4& mb = b.cascades[static_cast<size_t>(c)].view_proj;
        // The box moved by a whole number of texels (or not at all): a world point's texel is fractionally the same.
        const vec3 p(3, 5, 7);
        // The box is 2 wide in its own coordinates and 1024 texels across, so a difference of 1 is
        // 512 texels. A shift of 1/512 is one whole texel and passes; half of that gives 0.5 and
        // fails.
        const float texels_x = (project(ma, p).x - project(mb, p).x) * size * 0.5f;
        EXPECT_NEAR(texels_x, std::round(texels_x), 1e-2) << "cascade " << c;
        // Turning the view by 70 degrees must not change the world size of a texel. If it did,
        // shadow edges would crawl as the camera turns.
        EXPECT_FLOAT_EQ(a.cascades[static_cast<size_t>(c)].texel_size, turned.cascades[static_cast<size_t>(c)].texel_size);
    }
}

}  // namespace
