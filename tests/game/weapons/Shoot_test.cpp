// The desktop gun: reload intervals, scatter, weapon choice by wheel and number buttons, the
// models shown, zoom with its sensitivities, the aim marker; and the minimal second firing point.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/control/animator.h"
#include "engine/control/first_person_controller.h"
#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/weapons/Extrashoot.h"
#include "game/weapons/Shoot.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using game::scenesettings;
using game::Shoot;

// Builds the player and gun that the tests below fire. A test sets the scenesettings first, calls
// gun(), feeds mouse and key events through in(), runs frames, and then counts the live objects by
// the names of their templates. After new_scene() gun() has to be called again, since the pointers
// below still refer to the previous player.
class Gun : public test::WeaponsFixture {
protected:
    // A player at the origin looking along +z: controller, camera, gun with its models, muzzle
    // and spawn point, and four projectile templates (the grenades fall with gravity off).
    Shoot* gun() {
        eng::Object* player = scene().create_object("Player");
        // The player stays inactive until the Shoot's references are filled in, and the last step
        // of gun() switches the finished hierarchy on.
        player->set_active(false);
        // The view has no offset from the player, so aim rays begin where the player's own capsule
        // is; this layer is meant to keep the capsule out of them.
        player->set_layer(eng::kIgnoreRaycastLayer);
        player->transform().set_position(eng::vec3(0, 50, 0));
        eng::Object* view = scene().create_object("View", &player->transform());
        camera = view->add_component<eng::Camera>();
        camera->fieldOfView = 60;
        player->add_component<eng::CapsuleCollider>();
        player->add_component<eng::Rigidbody>();
        controller = player->add_component<eng::FirstPersonController>();
        controller->cam = view;
        controller->gravity = 0;  // hangs where it is
        eng::Object* holder = scene().create_object("Gun", &view->transform());
        auto* g = holder->add_component<Shoot>();
        // Positions are local to the parent, so the muzzle sits 1 unit and the spawn point 1.5
        // units ahead of the gun wherever the view turns.
        auto child = [&](const char* name, eng::Object* parent, eng::vec3 at) {
            eng::Object* o = scene().create_object(name, &parent->transform());
            o->transform().set_local_position(at);
            return o;
        };
        g->rocketL = child("RocketLauncher", holder, eng::vec3(0));
        g->granadeL = child("GrenadeLauncher", holder, eng::vec3(0));
        // Matches what weapon 1 shows: the rocket launcher on, the grenade launcher off.
        g->granadeL->set_active(false);
        g->SmG = child("Small", g->granadeL.get(), eng::vec3(0));
        g->StG = child("Sticky", g->granadeL.get(), eng::vec3(0));
        g->BG = child("Big", g->granadeL.get(), eng::vec3(0));
        g->rockend = child("Muzzle", holder, eng::vec3(0, 0, 1));
        g->GRSP = child("GrenadeSpawn", holder, eng::vec3(0, 0, 1.5f));
        anim = g->rocketL->add_component<eng::Animator>();
        // The digit in a template's name is the number of the weapon that fires it, which lets a
        // test tell from a count which weapon went off.
        g->rocketST = projectile("Rocket1");
        g->granadeS = projectile("Grenade2");
        g->granadeST = projectile("Grenade3");
        g->granadeB = projectile("Grenade4");
        // Element 0 is the rocket's shot sound object, element 1 the grenade's.
        g->shotAU = {plain_template("RocketShot"), plain_template("GrenadeShot")};
        g->shootseffect = plain_template("Flash");
        g->targ = plain_template("Marker");
        g->cam = camera;
        g->Zoom = 4;
        player->set_active(true);
        return g;
    }
    // Makes a bare projectile template without any weapon behaviour, so what a test measures comes
    // from the gun alone. The mass of 2 enters the momentum test: 46 N s gives 23 units per
    // second.
    eng::Object* projectile(const char* name) {
        eng::Object* t = engine().templates().create(name);
        t->add_component<eng::BoxCollider>()->set_size(eng::vec3(0.1f));
        auto* b = t->add_component<eng::Rigidbody>();
        b->set_use_gravity(false);
        b->set_mass(2);
        return t;
    }
    // Counts instances in the scene; the template of the same name is not among them, so a first
    // shot gives 1.
    int count(const std::string& name) { return static_cast<int>(live_named(name).size()); }
    int shots() { return count("Rocket1") + count("Grenade2") + count("Grenade3") + count("Grenade4"); }
    eng::Input& in() { return engine().input(); }

    // These three are null until gun() runs and then belong to the scene's objects, not to the
    // fixture.
    eng::Camera* camera = nullptr;
    eng::FirstPersonController* controller = nullptr;
    eng::Animator* anim = nullptr;
};

TEST_F(Gun, HoldingFireFromTheStartShootsAtOnceThenAtTheReloadOfEachShotsWeapon) {
    // A fixed frame length makes the time of the first shot exact: it leaves in the first frame,
    // at 0.02 s, so the next is due at 1.82 s.
    frame_time = 0.02;
    Shoot* g = gun();
    in().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    EXPECT_EQ(count("Rocket1"), 1);
    EXPECT_NEAR(g->next_shot_time(), 0.02 + 1.8, 1e-6);
    EXPECT_FALSE(g->loaded());
    EXPECT_FALSE(g->rockend->active_self());
    EXPECT_EQ(count("Flash"), 1);
    EXPECT_EQ(count("RocketShot"), 1);
    // Weapon 2 chosen during the rocket's reload: the interval stays the rocket's.
    in().key_event("2", true);
    run_frames(1);
    in().key_event("2", false);
    // Two frames and 1.7 s bring the clock to about 1.74 s, still short of 1.82 s. Had the change
    // of weapon shortened the wait to 0.35 s, grenades would already be out.
    run_game_seconds(1.7);
    EXPECT_EQ(count("Grenade2"), 0);
    // At about 1.89 s the rocket's interval is over, and the button, still held, fires the weapon
    // now selected.
    run_game_seconds(0.15);
    EXPECT_EQ(count("Grenade2"), 1);
    EXPECT_EQ(count("GrenadeShot"), 1);
    // From now on the grenade's 0.35 s.
    run_game_seconds(0.7);
    // The first grenade left at about 1.82 s, the next two follow at about 2.18 and 2.54 s, and
    // the clock stands near 2.59 s, before a fourth is due.
    EXPECT_EQ(count("Grenade2"), 3);
    in().mouse_button_event(eng::MouseButton::Left, false);
}

TEST_F(Gun, ReloadFactorsScaleWithTheReloadMultiplier) {
    struct Case {
        int weapon;
        float factor;
    };
    // The factors are seconds at multiplier 1. With 0.5 the rocket waits 0.9 s and weapon 2 waits
    // 0.175 s.
    for (const Case& c : {Case{1, 1.8f}, Case{2, 0.35f}, Case{3, 1.2f}, Case{4, 2.0f}}) {
        new_scene();
        scenesettings::reloadmultiply = 0.5f;
        Shoot* g = gun();
        g->weapon = c.weapon;
        in().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        in().mouse_button_event(eng::MouseButton::Left, false);
        // The shot left in the frame just run, so the next shot time less this frame's time is the
        // interval itself.
        EXPECT_NEAR(g->next_shot_time() - engine().time().frame_game(), c.factor * 0.5f, 1e-5) << c.weapon;
        // reload_factor() gives the bare factor, without the multiplier, so it is compared with
        // the unhalved number.
        EXPECT_FLOAT_EQ(Shoot::reload_factor(c.weapon), c.factor);
    }
}

TEST_F(Gun, WithReloadMultiplierZeroAHeldButtonFiresEveryFrame) {
    scenesettings::reloadmultiply = 0;
    gun()->weapon = 3;
    in().mouse_button_event(eng::MouseButton::Left, true);
    // An interval of 1.2 x 0 puts the next shot at the time of the last one, so the gun is ready
    // again in the following frame: ten frames, ten grenades.
    run_frames(10);
    EXPECT_EQ(count("Grenade3"), 10);
}

TEST_F(Gun, RocketsAtAShortReloadLeaveWithoutSettingEachOtherOff) {
    game_speed(0.3f);
    // 1.8 x 0.02 is 0.036 s of game time, or 0.12 s of real time at speed 0.3. Half a real second
    // then has room for about five rockets; the check asks for four to allow for frame rounding.
    scenesettings::reloadmultiply = 0.02f;
    Shoot* g = gun();
    // The plain box template is replaced by a rocket from the game's data, because this test is
    // about rockets that can explode near one another.
    g->rocketST = engine().templates().get("templates/weapons/rocket_light.json");
    in().mouse_button_event(eng::MouseButton::Left, true);
    run_real_seconds(0.5);
    in().mouse_button_event(eng::MouseButton::Left, false);
    EXPECT_GE(count("Rocket light"), 4);
    EXPECT_TRUE(live_tagged("Explosion").empty());
}

TEST_F(Gun, TheMuzzleShowsLoadedAgainOnceTheReloadIsOver) {
    Shoot* g = gun();
    in().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    in().mouse_button_event(eng::MouseButton::Left, false);
    // 1.75 s lies just inside the rocket's 1.8 s reload and the further 0.1 s just past it, so the
    // two checks bracket the moment the muzzle returns.
    run_game_seconds(1.75);
    EXPECT_FALSE(g->rockend->active_self());
    run_game_seconds(0.1);
    EXPECT_TRUE(g->loaded());
    EXPECT_TRUE(g->rockend->active_self());
}

TEST_F(Gun, ScatterZeroFiresAlongTheGunsExactOrientation) {
    scenesettings::reloadmultiply = 0;
    Shoot* g = gun();
    g->transform().set_rotation(eng::euler(-10, 30, 0));
    // One frame before firing lets the gun start and take its scatter from the settings, which the
    // next check reads.
    run_frames(1);
    EXPECT_FLOAT_EQ(g->scat, 0);
    // One rocket and one grenade weapon are tried, three shots of each, since the reload is zero.
    for (int w : {1, 2}) {
        g->weapon = w;
        in().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(3);
        in().mouse_button_event(eng::MouseButton::Left, false);
    }
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    for (const char* name : {"Rocket1", "Grenade2"})
        for (eng::Object* o : live_named(name))
            EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), eng::euler(-10, 30, 0))), 1, 1e-6) << name;
}

TEST_F(Gun, TheSettingsScatterIsTakenAtTheStartAndSpreadsShots) {
    // Has to be set before gun(), because the gun copies the value into scat when it starts and
    // fires with that copy.
    scenesettings::Scat = 20;
    scenesettings::reloadmultiply = 0;
    Shoot* g = gun();
    in().mouse_button_event(eng::MouseButton::Left, true);
    float widest = 0;
    // Each shot as it leaves, before the shots knock each other about.
    for (int i = 0; i < 20; ++i) {
        run_frames(1);
        // The gun points along +z without rotation, so a shot's own rotation angle is its
        // deviation. The newest rocket is taken from the back of the list.
        widest = std::max(widest, glm::angle(live_named("Rocket1").back()->transform().rotation()));
    }
    EXPECT_FLOAT_EQ(g->scat, 20);
    EXPECT_GT(widest, 1e-3f);
    // For small turns the angle is about twice the length of the quaternion's vector part: 2 x
    // sqrt(0.02² + 0.02²) is about 0.057, under the limit of 0.09.
    EXPECT_LT(widest, 0.09f);  // at most 0.02 on two quaternion components
}

TEST_F(Gun, AGrenadeGetsTheSameMomentumWhateverThePhysicsStep) {
    // Normal speed and 0.3 are compared because a plain force acts for the length of a physics
    // step, so its effect would change if that length did.
    for (float scale : {1.f, 0.3f}) {
        new_scene();
        game_speed(scale);
        Shoot* g = gun();
        g->weapon = 2;
        in().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(1);
        in().mouse_button_event(eng::MouseButton::Left, false);
        // The push reaches the velocity when physics runs, hence steps and not just the frame that
        // fired.
        run_physics_steps(2);
        ASSERT_EQ(count("Grenade2"), 1);
        // 2300 / 50 = 46 N s on 2 kg, along the gun's forward axis.
        const eng::vec3 v = live_named("Grenade2")[0]->get_component<eng::Rigidbody>()->velocity();
        EXPECT_NEAR(v.z, 23, 1e-3) << scale;
        // The length equals the z component checked above, so nothing of the push went sideways.
        EXPECT_NEAR(glm::length(v), 23, 1e-3) << scale;
    }
}

TEST_F(Gun, TheRocketSetsTheLaunchersShootThenZeroTriggers) {
    gun();
    in().mouse_button_event(eng::MouseButton::Left, true);
    // Weapon 1 is selected at the start, so this frame fires a rocket and sets the triggers on the
    // launcher's animator.
    run_frames(1);
    EXPECT_TRUE(anim->trigger_set("Shoot"));
    EXPECT_TRUE(anim->trigger_set("0"));
}

TEST_F(Gun, TheWheelStepsThroughTheWeaponsAndWraps) {
    Shoot* g = gun();
    struct Case {
        int from;
        float steps;
        int to;
    };
    // The first two rows cross the ends, 4 up to 1 and 1 down to 4; the last shows that no wheel
    // movement leaves the weapon alone.
    for (const Case& c : {Case{4, 1, 1}, Case{1, -1, 4}, Case{2, 1, 3}, Case{3, -1, 2}, Case{2, 0, 2}}) {
        g->weapon = c.from;
        in().wheel_event(c.steps);
        run_frames(1);
        EXPECT_EQ(g->weapon, c.to) << c.from << " " << c.steps;
    }
}

TEST_F(Gun, TheHighestHeldNumberButtonWins) {
    Shoot* g = gun();
    in().key_event("2", true);
    in().key_event("4", true);
    run_frames(1);
    EXPECT_EQ(g->weapon, 4);
    in().key_event("4", false);
    // The 2 has been down all along and takes over without a new press, so the buttons are read as
    // held states and not as press events.
    run_frames(1);
    EXPECT_EQ(g->weapon, 2);
    in().key_event("2", false);
    in().key_event("1", true);
    run_frames(1);
    EXPECT_EQ(g->weapon, 1);
}

TEST_F(Gun, EachWeaponShowsItsModel) {
    Shoot* g = gun();
    struct Case {
        int weapon;
        bool rocket, grenade, small, sticky, big;
    };
    // The order of the rows matters. Weapon 1 hides the grenade launcher as a whole and leaves its
    // child models as they were, so the big model still reads as on after weapon 4.
    for (const Case& c : {Case{3, false, true, false, true, false}, Case{2, false, true, true, false, false},
                          Case{4, false, true, false, false, true}, Case{1, true, false, false, false, true}}) {
        g->weapon = c.weapon;
        run_frames(1);
        // active_self() is an object's own flag; a child can have it set while its parent is
        // switched off.
        EXPECT_EQ(g->rocketL->active_self(), c.rocket) << c.weapon;
        EXPECT_EQ(g->granadeL->active_self(), c.grenade) << c.weapon;
        EXPECT_EQ(g->SmG->active_self(), c.small) << c.weapon;
        EXPECT_EQ(g->StG->active_self(), c.sticky) << c.weapon;
        EXPECT_EQ(g->BG->active_self(), c.big) << c.weapon;
    }
}

TEST_F(Gun, ZoomDividesViewAndSensitivityUntilTheButtonIsReleased) {
    // One settings value serves both mouse axes; the sensitivities checked after the zoom return
    // to this 2.
    scenesettings::sens = 2;
    Shoot* g = gun();
    g->gcam = scene().create_object("GunCamera")->add_component<eng::Camera>();
    g->gcam->fieldOfView = 60;
    run_frames(1);
    g->Antzoom();  // nothing to end before the first zoom
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    in().mouse_button_event(eng::MouseButton::Right, true);
    // Three frames with the button held must divide once: 60 / 4 is 15, while dividing in each
    // frame would end at 60 / 64.
    run_frames(3);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 15);
    EXPECT_FLOAT_EQ(g->gcam->fieldOfView, 15);
    // The sensitivity is divided by the same factor, 2 / 4, so aiming slows down in step with the
    // narrower view.
    EXPECT_FLOAT_EQ(controller->mouseLook.xSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(controller->mouseLook.ySensitivity, 0.5f);
    in().mouse_button_event(eng::MouseButton::Right, false);
    run_frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    EXPECT_FLOAT_EQ(g->gcam->fieldOfView, 60);
    EXPECT_FLOAT_EQ(controller->mouseLook.xSensitivity, 2);
    EXPECT_FLOAT_EQ(controller->mouseLook.ySensitivity, 2);
}

TEST_F(Gun, ABadZoomOrMouseStepLeavesThePlayerAndItsShotsFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Inputs that break plain float arithmetic: 60 / 0 is infinite, 60 / 1e-39 exceeds the float
    // range, and going from -3e38 to 3e38 is a step of 6e38 although both ends are finite.
    struct Case {
        const char* name;
        float zoom;
        eng::vec2 mouse_from, mouse_to;
    } cases[] = {
        {"zoom 0", 0, eng::vec2(0), eng::vec2(40, 30)},
        {"NaN zoom", nan, eng::vec2(0), eng::vec2(40, 30)},
        {"zoom that overflows the view", 1e-39f, eng::vec2(0), eng::vec2(40, 30)},
        {"mouse at infinity", 4, eng::vec2(0), eng::vec2(inf, inf)},
        {"mouse step past the float range", 4, eng::vec2(-3e38f), eng::vec2(3e38f)},
    };
    for (const Case& c : cases) {
        new_scene();
        scenesettings::sens = 2;
        Shoot* g = gun();
        g->Zoom = c.zoom;
        // The starting point is set a frame ahead, so that the later move is seen as a step from
        // it.
        in().mouse_move(c.mouse_from);
        run_frames(1);
        in().mouse_button_event(eng::MouseButton::Right, true);
        run_frames(2);
        // The bad mouse step arrives during the zoom and together with the shot, so one NaN or
        // infinity could reach the view, the player and the projectile alike.
        in().mouse_move(c.mouse_to);
        in().mouse_button_event(eng::MouseButton::Left, true);
        run_frames(3);
        in().mouse_button_event(eng::MouseButton::Left, false);
        in().mouse_button_event(eng::MouseButton::Right, false);
        const eng::Transform& player = controller->object()->transform();
        const eng::Transform& view = camera->object()->transform();
        EXPECT_TRUE(eng::finite(player.position()) && eng::finite(player.rotation())) << c.name;
        EXPECT_TRUE(eng::finite(view.position()) && eng::finite(view.rotation())) << c.name;
        EXPECT_TRUE(std::isfinite(camera->fieldOfView)) << c.name;
        EXPECT_TRUE(std::isfinite(controller->mouseLook.xSensitivity)) << c.name;
        // An assertion that ends the test, because the next line indexes the list. One rocket is
        // expected, as the reload outlasts these frames.
        ASSERT_EQ(count("Rocket1"), 1) << c.name;
        const eng::Transform& shot = live_named("Rocket1")[0]->transform();
        EXPECT_TRUE(eng::finite(shot.position()) && eng::finite(shot.rotation())) << c.name;
    }
}

TEST_F(Gun, EscapeDuringAZoomEndsItUnlessTheViewWasWidened) {
    Shoot* g = gun();
    in().mouse_button_event(eng::MouseButton::Right, true);
    run_frames(1);
    in().key_event("escape", true);
    // The right button is still down here; escape alone ends the zoom and brings back 60.
    run_frames(1);
    in().key_event("escape", false);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    // Widened meanwhile (the menu's field of view): that becomes the one to restore.
    camera->fieldOfView = 80;
    in().key_event("escape", true);
    run_frames(1);
    in().key_event("escape", false);
    // 80 is wider than the stored 60, so it replaces the stored value instead of being reset to
    // it.
    EXPECT_FLOAT_EQ(g->zoom_start_fov(), 80);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
}

TEST_F(Gun, EscapeKeepsARaisedControllerSensitivityAsTheSettingsOne) {
    gun();
    controller->mouseLook.xSensitivity = 3;
    // Here the value travels from the controller into the settings, the reverse of the start of
    // the zoom test.
    in().key_event("escape", true);
    run_frames(1);
    EXPECT_FLOAT_EQ(scenesettings::sens, 3);
}

TEST_F(Gun, AimingPlacesAMarkerOnTheSurfaceEveryFrameAndNoneWhenTheRayHitsNothing) {
    Shoot* g = gun();
    in().mouse_button_event(eng::MouseButton::Right, true);
    // Two aiming frames without a surface show that a miss leaves no marker at all.
    run_frames(2);
    EXPECT_EQ(count("Marker"), 0);  // nothing ahead within 1000 units
    eng::Object* wall = scene().create_object("Wall");
    wall->transform().set_position(eng::vec3(0, 50, 20));
    // The box is 1 unit thick and centred at z = 20, so the face towards the gun is at 19.5, where
    // the marker must lie.
    wall->add_component<eng::BoxCollider>()->set_size(eng::vec3(10, 10, 1));
    run_frames(1);
    const auto markers = live_named("Marker");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0]->transform().position().z, 19.5f, 1e-3);
    // Its up axis lies along the wall's normal, towards the gun.
    EXPECT_NEAR(markers[0]->transform().up().z, -1, 1e-4);
    run_frames(2);
    // One marker from the earlier frame and two new ones: a marker is made per aiming frame, and
    // the older ones are still there.
    EXPECT_EQ(count("Marker"), 3);
    (void)g;
}

// Needs no player, camera or controller: the second firing point works as a lone component on a
// single object.
class SecondGun : public test::WeaponsFixture {};

TEST_F(SecondGun, OneShotPerPressWithoutScatterFromItsOwnPose) {
    scenesettings::Scat = 50;
    eng::Object* o = scene().create_object("Extra");
    // A quarter turn about y points the object's forward axis along +x, which is why the grenade's
    // speed is read from x below.
    o->transform().set_pose(eng::vec3(0, 50, 0), eng::euler(0, 90, 0));
    auto* e = o->add_component<game::Extrashoot>();
    eng::Object* t = engine().templates().create("Rocket1");
    t->add_component<eng::BoxCollider>();
    t->add_component<eng::Rigidbody>()->set_use_gravity(false);
    e->rocketST = t;
    eng::Object* gr = engine().templates().create("Grenade4");
    gr->add_component<eng::BoxCollider>();
    gr->add_component<eng::Rigidbody>()->set_use_gravity(false);
    e->granadeB = gr;
    engine().input().mouse_button_event(eng::MouseButton::Left, true);
    // Five frames with the button down give one rocket, since a shot needs a fresh press. The
    // scatter of 50 in the settings leaves its rotation exact.
    run_frames(5);
    engine().input().mouse_button_event(eng::MouseButton::Left, false);
    ASSERT_EQ(live_named("Rocket1").size(), 1u);
    EXPECT_NEAR(std::abs(glm::dot(live_named("Rocket1")[0]->transform().rotation(), eng::euler(0, 90, 0))), 1, 1e-6);
    engine().input().wheel_event(-1);  // 1 -> 4
    run_frames(1);
    EXPECT_EQ(e->weapon, 4);
    engine().input().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    run_physics_steps(2);
    ASSERT_EQ(live_named("Grenade4").size(), 1u);
    // No mass was set here, so the body has its default of 1 and the 46 N s become 46 units per
    // second.
    EXPECT_NEAR(live_named("Grenade4")[0]->get_component<eng::Rigidbody>()->velocity().x, 46, 1e-3);
    // Unset templates fire nothing.
    e->weapon = 2;
    // The button has to be up for a frame first; otherwise the next event would be no new press
    // and the check would prove nothing about the unset template.
    engine().input().mouse_button_event(eng::MouseButton::Left, false);
    run_frames(1);
    engine().input().mouse_button_event(eng::MouseButton::Left, true);
    run_frames(1);
    EXPECT_EQ(live_named("Grenade4").size(), 1u);
}

}  // namespace
