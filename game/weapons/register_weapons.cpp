/*
 * Makes the weapon components known to the type registry and adds a "weapons" section to the
 * engine's dump. The section reports the launcher, the number of armed charges and the state of
 * the weapon menu.
 */
#include "game/weapons/register_weapons.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "game/weapons/Baller.h"
#include "game/weapons/Blink.h"
#include "game/weapons/Charge.h"
#include "game/weapons/Deadrocket.h"
#include "game/weapons/Extrashoot.h"
#include "game/weapons/Lrocket.h"
#include "game/weapons/RemoveAfter.h"
#include "game/weapons/SLite.h"
#include "game/weapons/Shoot.h"
#include "game/weapons/ToolExpl.h"
#include "game/weapons/ChargePreview.h"
#include "game/weapons/Weaponer.h"

namespace game {

void register_weapons() {
    RUBBLE_REGISTER(Charge);
    RUBBLE_REGISTER(SLite);
    RUBBLE_REGISTER(Lrocket);
    RUBBLE_REGISTER(Deadrocket);
    RUBBLE_REGISTER(ToolExpl);
    RUBBLE_REGISTER(Baller);
    RUBBLE_REGISTER(Shoot);
    RUBBLE_REGISTER(Extrashoot);
    RUBBLE_REGISTER(RemoveAfter);
    RUBBLE_REGISTER(Weaponer);
    RUBBLE_REGISTER(ChargePreview);
    RUBBLE_REGISTER(Blink);
    // SLite::SL and Weaponer::W are looked up inside the function, not captured at registration,
    // so the section describes the level current when it is written.
    eng::add_dump_section([](nlohmann::json& d) {
        auto& w = d["weapons"];
        w["launcher"] = SLite::SL != nullptr;
        // Without a launcher these two keys are absent, while "launcher" is still written as
        // false.
        if (SLite* l = SLite::SL) {
            w["liveCharges"] = l->live_charges();
            w["autoFire"] = l->auto_firing();
        }
        // Stays 0 when no scene is loaded; "armedCharges" is written either way.
        int armed = 0;
        if (eng::engine().has_scene())
            for (eng::Object* o : eng::scene().objects())
                if (auto* c = o->get_component<Charge>(); c && c->armed()) ++armed;
        w["armedCharges"] = armed;
        // The "menu" block exists only while a level has a weapon menu.
        if (Weaponer* m = Weaponer::W) {
            auto& menu = w["menu"];
            menu["open"] = m->inuse;
            menu["shownPack"] = m->shown_pack();
            menu["equippedPack"] = m->equipped_pack();
            menu["equippedWeapon"] = m->equipped_weapon();
            // An empty name means that no template is equipped.
            menu["equipped"] = m->equipped() ? m->equipped()->name() : "";
            menu["custom"] = {m->custom_stats()[0], m->custom_stats()[1], m->custom_stats()[2]};
        }
    });
}

}  // namespace game
