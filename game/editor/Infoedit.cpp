/*
 * Picks which of two face sets a block shows and turns the alternative one to fit. Awake
 * classifies the block's rotation and stores its flags; Change then weighs the editor's flags
 * against them through choose_faces.
 */
#include "game/editor/Infoedit.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/data/type_registry.h"

namespace game {

void Infoedit::describe(eng::Describe<Infoedit>& d) {
    RUBBLE_FIELD(d, rots);
    RUBBLE_FIELD(d, uprt);
    RUBBLE_FIELD(d, sdrt);
    RUBBLE_FIELD(d, cicrot);
    RUBBLE_FIELD(d, inrot);
}

void Infoedit::Awake() {
    const TurnedAxes axes = turned_axes(transform().rotation());
    // An upright block keeps its template's faces until the editor asks for others.
    if (!axes[0] && !axes[1] && !axes[2]) return;
    axrot = axes;
    const TurnFlags f = turn_flags(axes);
    uprt = f.uperrt;
    sdrt = f.sidrt;
    cicrot = f.cicrot;
    // Must come before Change: a block's own flags select set 0 with no turn request, so this turn
    // survives that call.
    if (faces_turned_when_placed(axes)) turn_alternative(true);
    Change(uprt, sdrt);
}

void Infoedit::Change(bool upp, bool perp) {
    if (rots.size() < 2 || !rots[0] || !rots[1]) return;
    const FaceChoice choice = choose_faces(upp, perp, own_flags());
    rots[0]->set_active(choice.shown == 0);
    rots[1]->set_active(choice.shown == 1);
    if (choice.alternative_turned) turn_alternative(*choice.alternative_turned);
}

void Infoedit::turn_alternative(bool turned) {
    // The turn below is relative, so repeating it would add up to 180°; inrot prevents that.
    if (turned == inrot || rots.size() < 2 || !rots[1]) return;
    rots[1]->transform().rotate(eng::vec3(turned ? 90.f : -90.f, 0, 0), eng::Space::Self);
    inrot = turned;
}

}  // namespace game
