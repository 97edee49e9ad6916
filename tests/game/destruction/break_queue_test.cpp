// Breaks past a frame's share of fragments wait whole and break in later frames, nearest the
// blast first; the first break of a frame is always made.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/destruction/DebrieSet.h"
#include "game/destruction/Explosion.h"
#include "game/destruction/break_queue.h"
#include "tests/game/destruction/destruction_fixture.h"

namespace {

using game::scenesettings;

class BreakQueue : public test::DestructionFixture {
protected:
    static constexpr int kPieces = 100;  // per block: three blocks fill a frame's share

    // `count` blocks in a row along z, 2 m apart from z = 2, on the ground, nearest first.
    std::vector<eng::Ref<eng::Object>> row(int count) {
        settings(true, false);
        scenesettings::debris_budget = 100000;
        ground();
        eng::Object* set = fragment_template(kPieces, 0.1f);
        std::vector<eng::Ref<eng::Object>> blocks;
        for (int i = 0; i < count; ++i) {
            eng::Object* b = block("B" + std::to_string(i), eng::vec3(0, 0.5f, 2.f + 2.f * static_cast<float>(i)), 0);
            give_records(b, 3, set);
            blocks.emplace_back(b);
        }
        run_game_seconds(0.3);
        return blocks;
    }
    // A blast at the origin reaching every block of the row in its second frame.
    void blast() {
        eng::Object* o = scene().create_object("Explosion");
        o->set_tag("Explosion");
        auto* e = o->add_component<game::Explosion>();
        e->Hit = 1;
        e->distance = 40;
        e->duration = 1;
        e->maxRadTime = 0.001f;
        run_frames(2);
    }
    static int whole(const std::vector<eng::Ref<eng::Object>>& blocks) {
        int n = 0;
        for (const auto& b : blocks) n += b && !b->destroy_pending();
        return n;
    }
};

static_assert(game::kPiecesPerFrame == 3 * 100, "the cases below count three blocks a frame");

TEST_F(BreakQueue, ABigBlastBreaksNearestFirstOverFramesAndWaitingBlocksStayWhole) {
    const auto blocks = row(8);
    const eng::vec3 far_before = blocks[7]->transform().position();
    blast();
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(3 * kPieces));
    EXPECT_EQ(game::waiting_breaks(scene()), 5);
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i] && !blocks[i]->destroy_pending(), i >= 3) << "block " << i;
        if (i >= 3 && blocks[i]) {
            EXPECT_TRUE(blocks[i]->get_component<eng::Rigidbody>()) << "waits whole, block " << i;
            EXPECT_TRUE(blocks[i]->get_component<game::Destructer>()->destroyed()) << "already broken, block " << i;
        }
    }
    run_frames(1);
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(6 * kPieces));
    EXPECT_EQ(whole(blocks), 2);
    ASSERT_TRUE(blocks[6] && blocks[7]) << "the farthest wait longest";
    EXPECT_LT(glm::length(blocks[7]->transform().position() - far_before), 0.01f);
    run_frames(1);
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(8 * kPieces));
    EXPECT_EQ(whole(blocks), 0);
    EXPECT_EQ(game::waiting_breaks(scene()), 0);
    // The blast reached the waiting blocks too: none of their pieces joins.
    for (eng::Object* p : live_fragments()) EXPECT_FALSE(p->get_component<game::DebrieSet>()->cancolid) << p->name();
}

TEST_F(BreakQueue, AWaitingBlockRemovedBeforeItsTurnMakesNoPieces) {
    auto blocks = row(4);
    blast();
    ASSERT_EQ(game::waiting_breaks(scene()), 1);
    scene().destroy(blocks[3].get());
    run_frames(3);
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(3 * kPieces));
    EXPECT_EQ(game::waiting_breaks(scene()), 0);
}

TEST_F(BreakQueue, BlocksPastTheBudgetWithTheWaitingOnesTurnToDustAtOnce) {
    const auto blocks = row(8);
    scenesettings::SS->dust = {nullptr, engine().templates().create("Dust"), nullptr};
    // Three blocks fill the frame; two more fit the budget with them and wait; the rest could
    // only ever be dust.
    scenesettings::debris_budget = 5 * kPieces;
    blast();
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(3 * kPieces));
    EXPECT_EQ(game::waiting_breaks(scene()), 2);
    EXPECT_EQ(game::waiting_pieces(scene()), 2 * kPieces);
    EXPECT_EQ(whole(blocks), 2);
    int puffs = 0;
    for (eng::Object* o : scene().objects()) puffs += o->name() == "Dust";
    EXPECT_EQ(puffs, 3);
    run_frames(1);
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(5 * kPieces));
    EXPECT_EQ(whole(blocks), 0);
    EXPECT_EQ(game::waiting_pieces(scene()), 0);
}

TEST_F(BreakQueue, OneBreakBiggerThanTheShareIsMadeAtOnce) {
    settings(true, false);
    scenesettings::debris_budget = 100000;
    eng::Object* b = block("Big", eng::vec3(0, 5, 0), 0);
    give_records(b, 3, fragment_template(game::kPiecesPerFrame + 50, 0.05f));
    run_game_seconds(0.3);
    b->get_component<game::Destructer>()->Dead(false);
    EXPECT_TRUE(b->destroy_pending());
    EXPECT_EQ(live_fragments().size(), static_cast<size_t>(game::kPiecesPerFrame + 50));
}

}  // namespace
