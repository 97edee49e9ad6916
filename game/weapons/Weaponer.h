#pragma once
// The weapon menu of a level: packs of weapon buttons, the equipped marker, and the custom
// charge whose power, radius and fuse the player types. Open, it holds the game still.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/weapons/GunPack.h"

namespace eng {
class Image;
class Object;
class RectTransform;
class Text;
class Toggle;
class InputField;
template <class T>
class Describe;
}  // namespace eng

namespace game {

class Weaponer final : public eng::Component {
public:
    static inline Weaponer* W = nullptr;          // the scene's weapon menu
    bool inuse = false;                           // the menu is open
    eng::Ref<eng::Object> customBul;              // custom charge for placing
    eng::Ref<eng::Object> customBulFire;          // custom charge for launching
    std::vector<eng::Ref<eng::Object>> explosVisPresets;  // custom visuals: 0 no blast, 1 small, 2 large
    eng::Ref<eng::Object> menubat;                // in-game menu buttons, hidden while open
    eng::Ref<eng::Object> setter;                 // the weapon menu panel
    eng::Ref<eng::Object> placeUI;                // the launcher's place button
    eng::Ref<eng::RectTransform> curWeapon;       // marker over the equipped weapon's button
    std::vector<eng::Ref<eng::Image>> packTabs;   // our own: each pack's tab, marked while its pack is shown
    std::vector<GunPack> packs;                   // the packs; 3 is the custom charge's
    std::vector<eng::Ref<eng::Text>> suggestStatsT;       // recommended power, radius, duration
    std::vector<eng::Ref<eng::InputField>> inputStats;    // entry fields: power, radius, duration
    eng::Ref<eng::Toggle> shootTgl;               // custom charge launched (on) or placed (off)

    static constexpr int kCustomPack = 3;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Changer();
    void GoPlay();
    void SetPack(int pck);
    void SetWeapon(int wp);
    void SetCPower(std::string val);
    void SetCRadius(std::string val);
    void SetCDuration(std::string val);
    void FireMod(bool sht);
    void EquipWeapon();

    // The template the equipped weapon fires, and whether it is launched; for the desktop gun.
    eng::Object* equipped() const;
    bool equipped_launched() const;
    // Weapon `wp` of the equipped weapon's pack (the desktop keys and wheel); out of range: nothing.
    void choose_in_pack(int wp);
    // Weapons in the equipped weapon's pack.
    int equipped_pack_size() const;

    // Read-only views for tests, dumps and the preview.
    const std::array<float, 3>& custom_stats() const { return customstats; }
    int shown_pack() const { return cpack; }
    int equipped_pack() const { return usepack; }
    int equipped_weapon() const { return cgun; }

    static void describe(eng::Describe<Weaponer>& d);

private:
    void set_custom(int which, const std::string& val);
    void SuggestRecalc(bool power_typed);
    void fill_stats(const GunPack& p) const;
    void place_marker(const GunPack& p, int wp) const;
    void mark_tab() const;
    void show_place_button() const;
    eng::Object* launch_template() const;
    void set_launch_template(eng::Object* t);

    std::array<float, 3> customstats{100, 1.5f, 0.2f};  // 0 power, 1 radius, 2 duration
    int cpack = 0;       // pack shown in the menu
    int usepack = 0;     // pack of the equipped weapon
    int cgun = 0;        // equipped weapon in its pack
    // Our own: the launcher's template when there is no touch launcher (the desktop gun).
    eng::Ref<eng::Object> equipped_;
    bool look_was_locked_ = false;  // the desktop look locked the pointer before the menu opened
    eng::Ref<eng::Object> hidden_hud_;  // the play HUD hidden while the menu is open
    std::vector<eng::vec4> tab_colours_;  // the tabs' colours as the scene made them (closed)
};

}  // namespace game
