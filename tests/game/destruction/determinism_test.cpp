// A tower of shipped blocks and one explosion, run twice in fresh worlds from the same seed:
// every transform comes out bit for bit the same.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/destruction/Explosion.h"
#include "shared/welded_tower.h"
#include "tests/game/destruction/destruction_fixture.h"

namespace {

class Determinism : public test::DestructionFixture {
protected:
    // FNV-1a over the bits of every live object's name, position and rotation, in creation order.
    uint64_t run_once() {
        new_scene();
        engine().random().set_seed(2024);
        ground();
        shared::welded_tower(engine(), 3, 4, 3);
        run_frames(15);
        eng::Object* boom = scene().create_object("Boom");
        boom->transform().set_position(eng::vec3(0, 0.5f, -2.5f));
        auto* e = boom->add_component<game::Explosion>();
        e->Hit = 150;
        e->distance = 3;
        e->duration = 0.3f;
        run_frames(150);
        uint64_t h = 0xcbf29ce484222325ull;
        auto mix = [&](const void* p, size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
        };
        int objects = 0;
        for (eng::Object* o : scene().objects()) {
            const eng::vec3 p = o->transform().position();
            const eng::quat q = o->transform().rotation();
            mix(o->name().data(), o->name().size());
            mix(&p, sizeof p);
            mix(&q, sizeof q);
            ++objects;
        }
        EXPECT_GT(objects, 40);  // blocks broke into fragments
        return h;
    }
};

TEST_F(Determinism, SameSeedSameWorld) {
    const uint64_t first = run_once();
    EXPECT_EQ(run_once(), first);
}

}  // namespace
