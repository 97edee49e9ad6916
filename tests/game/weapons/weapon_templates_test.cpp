// The shipped weapon templates load and have the parts the weapons expect of them.
#include <string>

#include <gtest/gtest.h>

#include "engine/control/animator.h"
#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/ExplosionVisual.h"
#include "game/weapons/Baller.h"
#include "game/weapons/Charge.h"
#include "game/weapons/Lrocket.h"
#include "game/weapons/Shoot.h"
#include "game/weapons/ToolExpl.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

// Inspects the weapon and player templates as loaded, without firing anything. Tests fetch a
// template by path through get() and check the components and references that the weapon code
// relies on, so a broken template shows up here under its own path instead of as a fault in play.
class Templates : public test::GameSceneFixture {
protected:
    eng::Object* get(const std::string& path) { return engine().templates().get(path); }
};

// Each part of a generated model (tools/weapons) is drawn with its own material, not slot 0's.
TEST_F(Templates, GeneratedWeaponModelsHaveAMaterialForEveryPart) {
    int models = 0;
    // Walks the object tree. A lambda cannot name itself, so it is handed to itself as the last
    // argument in order to recurse into the children.
    const auto check = [&](const eng::Object& o, const std::string& path, auto& self) -> void {
        const auto* r = o.get_component<eng::MeshRenderer>();
        // Only meshes out of the generated pack are held to the rule; other meshes are passed
        // over, but their children are still visited.
        if (r && r->mesh && r->mesh->name.find("weapons.meshpack#") != std::string::npos) {
            ++models;
            EXPECT_EQ(r->materials.size(), r->mesh->submeshes.size())
                << path << ": " << o.name() << " (" << r->mesh->name << ")";
            // The right number of slots is not enough, since a slot can exist and still hold no
            // material.
            for (const auto& m : r->materials) EXPECT_TRUE(m) << path << ": " << o.name();
        }
        for (const eng::Transform* c : o.transform().children()) self(*c->object(), path, self);
    };
    for (const char* path :
         {"templates/player_desktop.json", "templates/ui/touch_hud.json", "templates/weapons/grenade_small.json",
          "templates/weapons/grenade_sticky.json", "templates/weapons/grenade_big.json",
          "templates/weapons/charge_small.json", "templates/weapons/charge_large.json",
          "templates/weapons/charge_fuse.json", "templates/weapons/charge_pull.json",
          "templates/weapons/custom_charge.json", "templates/weapons/ball_small.json",
          "templates/weapons/ball_heavy.json"})
        check(*get(path), path, check);
    // Guards the walk itself: if the pack were renamed, no mesh would match and every check above
    // would pass without having looked at anything.
    EXPECT_GE(models, 21) << "both launchers of each rig, every grenade, charge pack, light and ball";
}

// One flag decides two things: a launched charge has a body and a solid collider, a placed one has
// no body and a trigger.
TEST_F(Templates, EveryChargeIsTaggedAndLaunchedOnesHaveBodiesPlacedOnesNone) {
    struct Case {
        const char* path;
        bool launched;
    };
    for (const Case& c : {Case{"templates/weapons/rocket_light.json", true}, Case{"templates/weapons/rocket_heavy.json", true},
                          Case{"templates/weapons/grenade_small.json", true},
                          Case{"templates/weapons/grenade_sticky.json", true},
                          Case{"templates/weapons/grenade_big.json", true}, Case{"templates/weapons/charge_small.json", false},
                          Case{"templates/weapons/charge_large.json", false}, Case{"templates/weapons/charge_fuse.json", false},
                          Case{"templates/weapons/charge_pull.json", false}}) {
        eng::Object* t = get(c.path);
        auto* charge = t->get_component<game::Charge>();
        // ASSERT rather than EXPECT, because the pointer is dereferenced further down in the same
        // turn.
        ASSERT_NE(charge, nullptr) << c.path;
        EXPECT_EQ(t->tag(), "Rocket") << c.path;
        EXPECT_EQ(t->get_component<eng::Rigidbody>() != nullptr, c.launched) << c.path;
        ASSERT_NE(t->get_component<eng::Collider>(), nullptr) << c.path;
        // Placed charges wait in a trigger; launched ones touch with a solid collider.
        EXPECT_EQ(t->get_component<eng::Collider>()->is_trigger(), !c.launched) << c.path;
        EXPECT_GT(charge->radius, 0) << c.path;
        EXPECT_GT(charge->duration, 0) << c.path;
        // Either explosion may be left unset, but one that is set must carry the component that
        // makes it work.
        if (charge->ForceExplosion) {
            EXPECT_NE(charge->ForceExplosion->get_component<game::Explosion>(), nullptr) << c.path;
        }
        if (charge->Explosion) {
            EXPECT_NE(charge->Explosion->get_component<game::ExplosionVisual>(), nullptr) << c.path;
        }
    }
    // A negative force is what makes a charge pull instead of push.
    EXPECT_LT(get("templates/weapons/charge_pull.json")->get_component<game::Charge>()->force, 0);
    // Of the placed charges, the fused one is checked for a lifetime above 0.
    EXPECT_GT(get("templates/weapons/charge_fuse.json")->get_component<game::Charge>()->LifeTime, 0);
}

TEST_F(Templates, RocketsHaveAMotorWithTrailAndLight) {
    for (const char* path : {"templates/weapons/rocket_light.json", "templates/weapons/rocket_heavy.json"}) {
        eng::Object* t = get(path);
        auto* motor = t->get_component<game::Lrocket>();
        ASSERT_NE(motor, nullptr) << path;
        EXPECT_TRUE(motor->smok) << path;
        EXPECT_TRUE(motor->light) << path;
        // The motor drives the rocket, so gravity must not bend its path.
        EXPECT_FALSE(t->get_component<eng::Rigidbody>()->use_gravity()) << path;
        // Charge and motor must refer to the same smoke object, not to two separate trails.
        EXPECT_EQ(t->get_component<game::Charge>()->smoke, motor->smok) << path;
    }
}

TEST_F(Templates, BallsAndTheToolExplosion) {
    for (const char* path : {"templates/weapons/ball_small.json", "templates/weapons/ball_heavy.json"}) {
        eng::Object* t = get(path);
        EXPECT_NE(t->get_component<game::Baller>(), nullptr) << path;
        EXPECT_NE(t->get_component<eng::Rigidbody>(), nullptr) << path;
        // A ball works by its body alone; a Charge on it would make it one of the explosives.
        EXPECT_EQ(t->get_component<game::Charge>(), nullptr) << path;
    }
    auto* tool = get("templates/weapons/tool_explosion.json")->get_component<game::ToolExpl>();
    ASSERT_NE(tool, nullptr);
    // Both lists need exactly three entries, and the sizes are asserted before the loops, which
    // would pass silently on empty lists.
    ASSERT_EQ(tool->ForceExplosion.size(), 3u);
    ASSERT_EQ(tool->ForceExplosionFast.size(), 3u);
    for (const auto& f : tool->ForceExplosion) EXPECT_NE(f->get_component<game::Explosion>(), nullptr);
    for (const auto& f : tool->ForceExplosionFast) EXPECT_NE(f->get_component<game::Explosion>(), nullptr);
    EXPECT_NE(tool->ExplosionFast->get_component<game::ExplosionVisual>(), nullptr);
}

TEST_F(Templates, TheDesktopPlayerCarriesControllerTaggedCameraAndAFullyWiredGun) {
    eng::Object* p = get("templates/player_desktop.json");
    // The player's own body is on the layer that raycasts skip, so a ray from the view does not
    // stop at the player.
    EXPECT_EQ(p->layer(), eng::kIgnoreRaycastLayer);
    auto* fpc = p->get_component<eng::FirstPersonController>();
    ASSERT_NE(fpc, nullptr);
    ASSERT_TRUE(fpc->cam);
    EXPECT_EQ(fpc->cam->tag(), "Player");
    auto* gun = p->get_component_in_children<game::Shoot>(true);
    ASSERT_NE(gun, nullptr);
    ASSERT_TRUE(gun->cam);
    // The gun must aim with the camera directly under this player, not with one from elsewhere.
    EXPECT_EQ(gun->cam->object()->parent(), p);
    // Takes the addresses of the gun's references, so each is checked in place. One left unset in
    // the template fails here rather than at the first shot.
    for (const auto* r : {&gun->BG, &gun->StG, &gun->SmG, &gun->targ, &gun->rockend, &gun->GRSP, &gun->granadeL,
                          &gun->rocketL, &gun->rocketST, &gun->granadeS, &gun->granadeST, &gun->granadeB,
                          &gun->shootseffect})
        EXPECT_TRUE(*r);
    ASSERT_EQ(gun->shotAU.size(), 2u);
    EXPECT_NE(gun->rocketL->get_component<eng::Animator>(), nullptr);
    // The three grenades are thrown as bodies, so each needs one.
    for (const auto& g : {gun->granadeS, gun->granadeST, gun->granadeB})
        EXPECT_NE(g->get_component<eng::Rigidbody>(), nullptr);
}

}  // namespace
