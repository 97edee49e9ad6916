// The stone pillar and the roof wedge as shipped: a stack of pillars capped by a wedge stands
// on its welds, and a blast turns every block of it into its own fragments.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/data/template_library.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/destruction/Destructer.h"
#include "game/destruction/Explosion.h"
#include "tests/game/destruction/destruction_fixture.h"

namespace {

using game::Destructer;

class PillarWedge : public test::DestructionFixture {
protected:
    // Three 2 m pillars on the ground, a 1 m wedge on the top one: 7 m high.
    PillarWedge() {
        settings();
        ground();
        eng::Object* pillar = engine().templates().get("templates/blocks/pillar.json");
        eng::Object* wedge = engine().templates().get("templates/blocks/roof_wedge.json");
        for (int i = 0; i < 3; ++i)
            scene().instantiate(*pillar, eng::vec3(0, 1 + 2 * static_cast<float>(i), 0), eng::quat(1, 0, 0, 0));
        scene().instantiate(*wedge, eng::vec3(0, 6.5f, 0), eng::quat(1, 0, 0, 0));
    }
    // The blocks still standing, lowest first.
    std::vector<eng::vec3> block_positions() {
        std::vector<eng::vec3> out;
        for (eng::Object* o : scene().objects())
            if (o->get_component<Destructer>() && !o->destroy_pending()) out.push_back(o->transform().position());
        std::sort(out.begin(), out.end(), [](const eng::vec3& a, const eng::vec3& b) { return a.y < b.y; });
        return out;
    }
};

TEST_F(PillarWedge, TheStackStandsTwentySecondsOnItsWelds) {
    run_game_seconds(0.5);
    const auto start = block_positions();
    ASSERT_EQ(start.size(), 4u);
    // Every block is welded to the one under it (both ways), the lowest to the ground.
    EXPECT_GE(joint_count(), 7);
    const int64_t broken = eng::FixedJoint::broken_count();
    run_game_seconds(20);
    EXPECT_EQ(eng::FixedJoint::broken_count(), broken);
    const auto later = block_positions();
    ASSERT_EQ(later.size(), start.size()) << "a block broke";
    for (size_t i = 0; i < later.size(); ++i) EXPECT_LT(glm::length(later[i] - start[i]), 0.01f) << "block " << i;
}

TEST_F(PillarWedge, ABlastBreaksEveryBlockIntoItsOwnPieces) {
    run_game_seconds(0.5);
    eng::Object* boom = scene().create_object("Boom");
    boom->transform().set_position(eng::vec3(0, 3.5f, 1));
    auto* e = boom->add_component<game::Explosion>();
    e->Hit = 300;
    e->distance = 5;
    e->duration = 0.3f;
    e->maxRadTime = 0.1f;
    run_game_seconds(1);
    EXPECT_TRUE(block_positions().empty()) << "every block is within the blast";
    std::map<std::string, int> pieces_of;
    for (eng::Object* piece : live_fragments()) {
        auto* r = piece->get_component<eng::MeshRenderer>();
        ASSERT_TRUE(r && r->mesh);
        const std::string& mesh = r->mesh->name;
        ++pieces_of[mesh.substr(0, mesh.find('#'))];
        EXPECT_NE(piece->get_component<eng::Rigidbody>(), nullptr) << mesh;
    }
    // The detail level of the settings picks sets of 4 pieces and more.
    EXPECT_GE(pieces_of["gen/fragments/pillar.meshpack"], 3 * 3);
    EXPECT_GE(pieces_of["gen/fragments/wedge.meshpack"], 3);
    EXPECT_EQ(pieces_of.size(), 2u);
}

}  // namespace
