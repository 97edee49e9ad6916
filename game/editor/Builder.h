#pragma once
// The map editor on the player rig: a ghost of the chosen block type follows the point the camera
// looks at; the player places, deletes and turns blocks, keeps layouts in thirty slots and tests
// them as destructible blocks, coming back to the layout as it was.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/data/mesh.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "game/editor/BuildObject.h"
#include "game/editor/edit_history.h"
#include "game/editor/map_text.h"
#include "game/editor/orientation_flags.h"

namespace eng {
class Object;
class Button;
class Camera;
class Image;
class Text;
class Toggle;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Builder final : public eng::Component {
public:
    std::vector<eng::Ref<eng::Object>> unBuild;  // play-mode objects hidden while editing
    eng::Ref<eng::Object> menuBuild;             // the editor's panel
    eng::Ref<eng::Object> notSaved;              // asks before a slot change or load loses edits
    eng::Ref<eng::Object> notSavedBack;          // asks before leaving loses edits
    eng::Ref<eng::Object> dirsTemplate;          // axis marker that rides on the ghost
    eng::Ref<eng::Object> mapchanger;            // the slot widgets
    eng::Ref<eng::Object> fixScene;              // level object whose mesh collider serves while editing
    eng::Ref<eng::Object> OffsetPanel;           // the three offset sliders (simple mode only)
    std::vector<BuildObject> block;              // the block types in selection order
    bool saved = true;                           // no unsaved edits
    bool mov = false;                            // direction of a slot change waiting for an answer
    bool backed = true;                          // editing last ended by Back: the next start loads curMap
    eng::Ref<eng::Text> loaderT;                 // saving and loading status; its parent is the panel
    eng::Ref<eng::Text> cmapT;                   // slot counter "n/30"
    eng::Ref<eng::Text> objCountT;               // block counter
    std::vector<eng::MaterialRef> Mats;          // block materials in selection order
    std::vector<eng::MaterialRef> demoMat;       // ghost looks: 0 valid spot, 1 invalid
    std::vector<eng::MeshRef> MeshType;          // preview mesh per block type
    std::vector<std::string> sMats;              // preview image (texture path) per material
    eng::Ref<eng::Image> sDemo;                  // shows the current material's image
    eng::Ref<eng::Object> typeDemo;              // turning preview of the current type
    eng::Ref<eng::Object> demoPlace;             // the ghost
    eng::Ref<eng::Toggle> smartBuildTgl;         // smart placement on or off
    eng::quat objsRot{1, 0, 0, 0};               // the ghost's rotation; placed blocks get it
    eng::Ref<eng::Camera> cam;                   // the rig's camera; the placement ray starts there
    int curMat = 0;                              // current material
    int curMap = 0;                              // current slot, 0..maxlim-1
    int maxlim = 30;                             // number of slots
    int curType = 0;                             // current block type
    int objLimit = 999999;                       // most blocks the player may place
    int objCounter = 0;                          // blocks counted as present
    bool smartBuilder = true;                    // smart placement mode
    float extraOffsetX = 0;                      // simple mode slider offsets
    float extraOffsetY = 0;
    float extraOffsetZ = 0;
    bool uperrt = false;                         // ghost turned about its forward axis
    bool sidrt = false;                          // ghost's footprint turned sideways
    bool cicrot = false;                         // every other turned state
    TurnedAxes axrot{};                          // per axis: the ghost's angle counts as turned
    std::vector<float> offs = std::vector<float>(2);  // the type's offsetX, offsetZ when chosen

    void Awake() override;
    void Update() override;

    void SmartBuilder(bool stat);
    void BuildStart();
    void Back(bool force);
    void MaterialChange(bool nxt);
    void TypeChange(bool nxt);
    void SpawnBox();
    void DeleteBox();
    void Play();
    void BlockDead();
    void RotateByAxis(int ax);
    void Clear();
    void SaveMap();
    void LoadMap();
    void MapChangeWant(bool nxt);
    void GoMapChange();
    void ExtraOffsetX(float extraoff);
    void ExtraOffsetY(float extraoff);
    void ExtraOffsetZ(float extraoff);
    // Where the ghost stands and a block lands for a ray hit, in the current mode.
    eng::vec3 ObjectPosition(const eng::RaycastHit& hit) const;

    // Our additions: the panel's "keep editing" answer to both questions, and the Load
    // button, which asks first when edits would be lost.
    void KeepEditing();
    void LoadWant();
    // Takes back the last placement or deletion, or does it again; a load or a slot change
    // forgets them.
    void Undo();
    void Redo();
    // While on, every placement and deletion has a twin across the map's centre plane x = 0.
    void Mirror(bool on);
    // Puts the layout on the clipboard as one line; a pasted line replaces the layout (after
    // asking when edits would be lost) as unsaved edits, or is refused on the status text.
    void CopyCode();
    void PasteCode();

    // Read-only views for tests and the panel.
    bool editing() const { return enabled() && demoPlace; }
    const eng::RaycastHit& last_hit() const { return HitInfo; }
    bool busy() const { return busy_ > 0; }
    bool mirrored() const { return mirror_; }
    const EditHistory& history() const { return history_; }

    static void describe(eng::Describe<Builder>& d);

private:
    // What a confirmed "discard edits" goes on to do.
    enum class Pending { None, SlotStep, Load, Restart, Paste };

    void BuilderOff();
    void MapChange(bool nxt);
    eng::Seq Save(int mapnum);
    eng::Seq Load(int mapnum);
    eng::Seq Notice(std::string text);
    int build_map(const MapText& map);
    void enter();
    void ask(Pending what);
    void hide_questions();
    bool cast(eng::RaycastHit& hit) const;
    void track_ghost();
    // Keeps the panel's top bar (and the status below it) clear of the HUD's counters.
    void keep_top_bar_clear();
    void desktop_keys();
    void show_count();
    void show_slot();
    void changed();
    void set_status(const std::string& text, bool bold);
    eng::Object* status_panel() const;
    eng::Object* spawn_edit_block(int type, int mat, const eng::vec3& pos, const eng::quat& rot);
    std::vector<BlockRecord> live_blocks(std::vector<int>& materials) const;
    void bind_panel();
    // Places one block as placing does (counter, unsaved), or removes the live one matching a
    // record; false when there is none.
    eng::Object* place_record(const BlockRecord& r);
    bool remove_record(const BlockRecord& r);
    BlockRecord record_of(const eng::Object* block) const;
    void forget_history();
    void paste(const std::string& map);
    void show_history() const;
    void default_unbuild();
    void make_preview();

    eng::RaycastHit HitInfo;  // the last placement ray hit
    eng::Ref<eng::Text> type_name_;  // the current type's name on the panel
    Pending pending_ = Pending::None;
    int edits_ = 0;           // placements and deletions so far; a load marks saved only if unchanged
    int busy_ = 0;            // saves and loads whose status is still shown
    EditHistory history_;     // placements and deletions since the last load
    bool mirror_ = false;     // placements and deletions get a twin across x = 0
    std::string pasted_;      // a pasted layout waiting for the answer to "discard edits?"
    eng::Ref<eng::Button> undo_button_;
    eng::Ref<eng::Button> redo_button_;
    eng::Ref<eng::Toggle> mirror_toggle_;
    eng::Ref<eng::Object> top_bar_;       // the panel's top bar, moved down when the HUD needs room
    eng::Ref<eng::Object> status_panel_;  // follows the top bar
    eng::Ref<eng::Object> hud_counters_;  // the rig's HUD counters, the top bar stays below them
    float bar_top_ = 0;                   // the top bar's own distance from the top, canvas units
    float status_below_ = 0;              // the status panel's distance below the top bar's top
};

// Switches `o` off and removes it at the end of the frame, so that from now on it neither
// collides, nor triggers, nor is found by a tag search.
void remove_now(eng::Object* o);

}  // namespace game
