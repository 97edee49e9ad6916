#pragma once
// The map catalogue on the player rig: shows one map at a time at (0, 10, 0), runs the map
// viewer (browse packs, play the chosen map or go back to the damaged one), switches between
// the level's terrains and clears the maps for the editor.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/maps/MapsPack.h"
#include "game/maps/map_build.h"

namespace eng {
class Object;
class Text;
class Dropdown;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class PauseMenu;
class TerrainController;

class Mapper final : public eng::Component {
public:
    static inline Mapper* M = nullptr;       // the scene's catalogue; the most recently created wins

    bool inuse = false;                      // the viewer is open
    eng::Ref<eng::Object> cmap;              // the preview while viewing, the played map otherwise
    eng::Ref<eng::Object> lastmap;           // the game in progress, inactive while viewing
    eng::Ref<PauseMenu> PM;                  // its gams is the speed chosen for play
    eng::Ref<eng::Object> menubat;           // play-mode menu button
    eng::Ref<eng::Object> guncontrols;       // weapon controls (the rig's weapon when unset)
    eng::Ref<eng::Object> playercontrols;    // movement controls (the rig's HUD when unset)
    eng::Ref<eng::Object> MapUI;             // the viewer's panel
    eng::Ref<eng::Object> previewCam;        // camera shown while viewing
    eng::Ref<eng::Object> backBut;           // the viewer's back button
    std::vector<MapsPack> packs;             // the catalogue
    eng::Ref<eng::Text> mapT;                // "n/m" counter
    eng::vec3 stpos{0};                      // player at level start
    eng::quat strot{1, 0, 0, 0};
    eng::vec3 pauspos{0};                    // player when the viewer last opened
    eng::quat pausrot{1, 0, 0, 0};
    eng::Ref<TerrainController> tc;          // terrain of the active terrain object
    eng::Ref<eng::Dropdown> terrainTypeDD;   // terrain choice, one entry per terrainsObj
    std::vector<eng::Ref<eng::Object>> terrainsObj;  // alternative terrains; one is active
    int cpack = 0;
    int cmapnum = 0;
    int lastTer = 0;
    int playTer = 0;

    // Our additions: a pack index file whose packs join `packs` (a pack of the same name is
    // extended), and the text that shows the selected map's name.
    std::string catalogue;
    eng::Ref<eng::Text> name_text;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void MapViewer();
    void SwitchPack(int newpack);
    void MapSwitch(bool next);
    void CheckPack();
    void SetTerrainTo(int ternum);
    void Play();
    void Back();
    void BuildMod();

    // The object the viewer and Play move: the rig root with the body on desktop, the view on touch.
    eng::Object* player() const;

    static void describe(eng::Describe<Mapper>& d);

private:
    void GoScene();
    void Deactivate(bool deact);
    void read_catalogue();
    void bind_panel();
    void write_counter();
    void place_player(const eng::vec3& pos, const eng::quat& rot);
    void aim_preview(const eng::Object& map_template);
    void clear_charges();
    void apply_viewer_speed();
    void apply_play_speed();
    eng::Object* map_template(int pack, int map);

    MapBuild build_;  // the viewer's map while its blocks are still coming on
};

}  // namespace game
