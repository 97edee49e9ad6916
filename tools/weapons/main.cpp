// rubble_weapons: writes the weapon models (the rocket and grenade launchers, grenades, the
// charge pack and its light, balls) as one mesh pack into the folder given by --out. Each
// model's submeshes are its material slots, listed in tools/README.md. Deterministic.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "mesh_builder.h"
#include "tools/common/output_folder.h"

namespace fs = std::filesystem;
using eng::quat;
using eng::vec2;
using eng::vec3;

namespace {

// Slots: 0 tube, 1 dark steel fittings and sights, 2 grips.
eng::Mesh rocket_launcher() {
    MeshBuilder b(3);
    b.cylinder(0, vec2(0), -0.35f, 0.55f, 0.055f, 0.055f, 28, 0);
    // Flared muzzle and breech, two clamp bands, and dark bores at both ends.
    b.cylinder(1, vec2(0), 0.5f, 0.6f, 0.06f, 0.07f, 28, 0);
    b.cylinder(1, vec2(0), -0.43f, -0.32f, 0.076f, 0.06f, 28, 0);
    for (float z : {0.22f, -0.12f}) b.cylinder(1, vec2(0), z, z + 0.025f, 0.059f, 0.059f, 28);
    b.cylinder(1, vec2(0), 0.56f, 0.57f, 0.062f, 0.062f, 24, 2);
    b.cylinder(1, vec2(0), -0.4f, -0.39f, 0.07f, 0.07f, 24, 1);
    // Iron sights on top: a front post on its base, a rear aperture frame.
    b.box(1, vec3(0, 0.06f, 0.42f), vec3(0.012f, 0.008f, 0.02f));
    b.box(1, vec3(0, 0.083f, 0.42f), vec3(0.003f, 0.016f, 0.004f));
    b.box(1, vec3(0, 0.06f, 0.02f), vec3(0.022f, 0.008f, 0.025f));
    for (float x : {-0.017f, 0.017f}) b.box(1, vec3(x, 0.085f, 0.02f), vec3(0.004f, 0.018f, 0.005f));
    b.box(1, vec3(0, 0.104f, 0.02f), vec3(0.021f, 0.003f, 0.005f));
    // A side scope on a mount, with its lenses.
    b.box(1, vec3(-0.062f, 0.025f, 0.1f), vec3(0.012f, 0.01f, 0.05f));
    b.cylinder(1, vec2(-0.08f, 0.045f), 0.02f, 0.19f, 0.017f, 0.017f, 20);
    b.cylinder(1, vec2(-0.08f, 0.045f), 0.17f, 0.21f, 0.017f, 0.022f, 20, 0);
    b.cylinder(0, vec2(-0.08f, 0.045f), 0.205f, 0.206f, 0.02f, 0.02f, 20, 2);
    // Pistol grip with a trigger and its guard, a fore grip, a shoulder rest.
    b.box(2, vec3(0, -0.115f, 0.02f), vec3(0.02f, 0.065f, 0.026f), eng::angle_axis(14, vec3(1, 0, 0)));
    b.box(1, vec3(0, -0.07f, 0.075f), vec3(0.004f, 0.018f, 0.004f), eng::angle_axis(-10, vec3(1, 0, 0)));
    b.rod(1, vec3(0, -0.055f, 0.11f), vec3(0, -0.095f, 0.1f), 0.004f, 8);
    b.rod(1, vec3(0, -0.095f, 0.1f), vec3(0, -0.1f, 0.055f), 0.004f, 8);
    b.box(2, vec3(0, -0.1f, 0.3f), vec3(0.018f, 0.045f, 0.022f), eng::angle_axis(-8, vec3(1, 0, 0)));
    b.box(2, vec3(0, -0.06f, -0.24f), vec3(0.024f, 0.012f, 0.07f));
    return b.finish("rocket_launcher");
}

// Slots: 0 dark steel receiver and fittings, 1 olive barrel, 2 grips and stock.
eng::Mesh grenade_launcher() {
    MeshBuilder b(3);
    b.box(0, vec3(0, -0.01f, -0.05f), vec3(0.055f, 0.058f, 0.2f));
    // Top rail with its ribs, a leaf sight and a front post.
    b.box(0, vec3(0, 0.056f, -0.03f), vec3(0.018f, 0.006f, 0.17f));
    for (int i = 0; i < 8; ++i) b.box(0, vec3(0, 0.064f, -0.17f + 0.04f * float(i)), vec3(0.019f, 0.003f, 0.008f));
    b.box(0, vec3(0, 0.085f, -0.12f), vec3(0.014f, 0.022f, 0.003f), eng::angle_axis(-12, vec3(1, 0, 0)));
    b.box(0, vec3(0, 0.072f, 0.44f), vec3(0.004f, 0.02f, 0.005f));
    // The wide barrel with a muzzle ring and a dark bore.
    b.cylinder(1, vec2(0, 0.01f), 0.14f, 0.5f, 0.05f, 0.05f, 28, 0);
    b.cylinder(0, vec2(0, 0.01f), 0.47f, 0.52f, 0.056f, 0.056f, 28, 1);
    b.cylinder(0, vec2(0, 0.01f), 0.5f, 0.51f, 0.043f, 0.043f, 24, 2);
    b.box(0, vec3(0, -0.04f, 0.3f), vec3(0.03f, 0.012f, 0.16f));
    // Grip, trigger guard, stock with a butt pad.
    b.box(2, vec3(0, -0.12f, 0.0f), vec3(0.021f, 0.065f, 0.026f), eng::angle_axis(14, vec3(1, 0, 0)));
    b.rod(0, vec3(0, -0.068f, 0.09f), vec3(0, -0.105f, 0.075f), 0.004f, 8);
    b.rod(0, vec3(0, -0.105f, 0.075f), vec3(0, -0.1f, 0.03f), 0.004f, 8);
    b.box(2, vec3(0, -0.04f, -0.33f), vec3(0.032f, 0.045f, 0.09f), eng::angle_axis(6, vec3(1, 0, 0)));
    b.box(0, vec3(0, -0.045f, -0.425f), vec3(0.034f, 0.05f, 0.008f), eng::angle_axis(6, vec3(1, 0, 0)));
    return b.finish("grenade_launcher");
}

// A unit egg (1 across, like builtin:sphere): slot 0 shell, slot 1 two bands and the fuse cap.
eng::Mesh grenade() {
    MeshBuilder b(2);
    b.ellipsoid(0, vec3(0), vec3(0.5f), 16, 28);
    for (float z : {-0.22f, 0.22f}) b.cylinder(1, vec2(0), z - 0.04f, z + 0.04f, 0.475f, 0.475f, 28, 0);
    b.cylinder(1, vec2(0), 0.4f, 0.56f, 0.16f, 0.1f, 20, 2);
    return b.finish("grenade");
}

// The charge pack, 25 x 15 x 10 cm, its back on z = -0.1 and its face on z = 0: slot 0 casing,
// slot 1 straps and the detonator box, slot 2 wires.
eng::Mesh charge_pack() {
    MeshBuilder b(3);
    b.box(0, vec3(0, 0, -0.05f), vec3(0.125f, 0.075f, 0.05f));
    for (float x : {-0.07f, 0.07f}) b.box(1, vec3(x, 0, -0.05f), vec3(0.014f, 0.079f, 0.054f));
    // The detonator on the face, its wires running into the casing's top.
    b.box(1, vec3(0.0f, 0.0f, 0.012f), vec3(0.035f, 0.028f, 0.012f));
    b.rod(2, vec3(-0.02f, 0.028f, 0.012f), vec3(-0.035f, 0.077f, -0.03f), 0.003f, 6);
    b.rod(2, vec3(-0.035f, 0.077f, -0.03f), vec3(-0.1f, 0.077f, -0.05f), 0.003f, 6);
    b.rod(2, vec3(0.02f, 0.028f, 0.012f), vec3(0.035f, 0.077f, -0.04f), 0.003f, 6);
    b.rod(2, vec3(0.035f, 0.077f, -0.04f), vec3(0.1f, 0.077f, -0.06f), 0.003f, 6);
    return b.finish("charge_pack");
}

// The charge's light, a small lens on the detonator's face; one slot, drawn emissive.
eng::Mesh charge_light() {
    MeshBuilder b(1);
    b.ellipsoid(0, vec3(0.018f, 0.012f, 0.024f), vec3(0.008f, 0.008f, 0.006f), 8, 12);
    return b.finish("charge_light");
}

// A unit ball (1 across) with a seam band: slot 0 surface, slot 1 seam.
eng::Mesh ball() {
    MeshBuilder b(2);
    b.ellipsoid(0, vec3(0), vec3(0.5f), 20, 32);
    b.cylinder(1, vec2(0), -0.04f, 0.04f, 0.502f, 0.502f, 32, 0);
    return b.finish("ball");
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out;
    if (const int code = parse_output_folder("rubble_weapons", argc, argv, out); code >= 0) return code;
    const std::vector<eng::Mesh> meshes = {rocket_launcher(), grenade_launcher(), grenade(),
                                           charge_pack(),     charge_light(),     ball()};
    try {
        eng::write_mesh_pack((out / "weapons.meshpack").string(), meshes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rubble_weapons: %s\n", e.what());
        return 1;
    }
    return 0;
}
