#include "game/weapons/register_weapons.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "game/weapons/Baller.h"
#include "game/weapons/Charge.h"
#include "game/weapons/Deadrocket.h"
#include "game/weapons/Extrashoot.h"
#include "game/weapons/Lrocket.h"
#include "game/weapons/RemoveAfter.h"
#include "game/weapons/SLite.h"
#include "game/weapons/Shoot.h"
#include "game/weapons/ToolExpl.h"

namespace game {

void register_weapons() {
    eng::register_type<Charge>("Charge");
    eng::register_type<SLite>("SLite");
    eng::register_type<Lrocket>("Lrocket");
    eng::register_type<Deadrocket>("Deadrocket");
    eng::register_type<ToolExpl>("ToolExpl");
    eng::register_type<Baller>("Baller");
    eng::register_type<Shoot>("Shoot");
    eng::register_type<Extrashoot>("Extrashoot");
    eng::register_type<RemoveAfter>("RemoveAfter");
    eng::add_dump_section([](nlohmann::json& d) {
        auto& w = d["weapons"];
        w["launcher"] = SLite::SL != nullptr;
        if (SLite* l = SLite::SL) {
            w["liveCharges"] = l->live_charges();
            w["autoFire"] = l->auto_firing();
        }
        int armed = 0;
        if (eng::engine().has_scene())
            for (eng::Object* o : eng::scene().objects())
                if (auto* c = o->get_component<Charge>(); c && c->armed()) ++armed;
        w["armedCharges"] = armed;
    });
}

}  // namespace game
