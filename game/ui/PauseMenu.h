#pragma once
// The pause menu: stops the game, holds the gameplay, physics, audio, view and graphics settings,
// and writes them to the store when play resumes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class AudioSource;
class Camera;
class Object;
class Slider;
class Text;
class Toggle;
}  // namespace eng

namespace game {

class PauseMenu final : public eng::Component {
public:
    static inline PauseMenu* PM = nullptr;    // the menu of the current scene (set by Begin)
    bool bld = false;                         // the map editor is active
    eng::Ref<eng::Object> controls;           // on-screen play controls, hidden while open
    eng::Ref<eng::Object> body;               // hidden by the main-menu button in the editor
    std::vector<eng::Ref<eng::Camera>> cams;  // extra cameras following the field of view
    eng::Ref<eng::Camera> mapcam;             // disabled while the menu is open (optional)
    eng::Ref<eng::AudioSource> Ms;            // the music source, following MscV
    eng::Ref<eng::Object> Player;             // the player's camera object
    eng::Ref<eng::Object> help;               // help page
    eng::Ref<eng::Object> gun;                // weapon holder (gun or launcher), hidden while open
    eng::Ref<eng::Object> sldrGS;             // game speed to resume at
    eng::Ref<eng::Object> sldrScat;           // scatter
    eng::Ref<eng::Object> sldrPQ;             // physics quality
    eng::Ref<eng::Object> sldrSens;           // look sensitivity
    eng::Ref<eng::Object> sldrFOV;            // field of view, degrees
    std::vector<eng::Ref<eng::Object>> Sound; // sliders: 0 effects volume, 1 music volume
    eng::Ref<eng::Object> drpdnQS;            // quality level, graphics page
    eng::Ref<eng::Object> drpdnQS2;           // quality level, advanced page
    eng::Ref<eng::Object> drpdnAA;            // anti-aliasing
    eng::Ref<eng::Object> drpdnUTS;           // texture upload time slice (slider)
    eng::Ref<eng::Object> drpdnSD;            // shadow distance (slider)
    eng::Ref<eng::Object> drpdnSQ;            // shadow quality
    eng::Ref<eng::Object> drpdnTQ;            // texture resolution
    eng::Ref<eng::Object> drpdnCol;           // collision quality, game page
    eng::Ref<eng::Object> drpdnLite;          // tool explosions, game page
    eng::Ref<eng::Object> drpdnPack;          // explosion set, game page
    eng::Ref<eng::Object> drpdnDebris;        // live-debris budget, graphics page
    eng::Ref<eng::Object> graph;              // graphics page
    eng::Ref<eng::Object> game;               // game-settings page
    eng::Ref<eng::Object> Prosettings;        // advanced graphics page
    eng::Ref<eng::Object> deskquite;          // confirmation: leave the program
    eng::Ref<eng::Object> menuquite;          // confirmation: go to the main menu
    eng::Ref<eng::Object> pausepresser;       // the object carrying Pausepress
    eng::Ref<eng::Toggle> EVisTgl;            // visual explosions
    eng::Ref<eng::Toggle> CDmgTgl;            // collision damage
    eng::Ref<eng::Toggle> CollapsTgl;         // collapses
    eng::Ref<eng::Toggle> PhysTgl;            // better physics
    eng::Ref<eng::Toggle> ExLightTgl;         // explosion lights
    eng::Ref<eng::Toggle> TerDeformTgl;       // terrain deformation
    eng::Ref<eng::Toggle> smokeTgl;           // smoke
    eng::Ref<eng::Toggle> addDebTgl;          // extra debris bursts
    eng::Ref<eng::Toggle> AOTgl;              // ambient occlusion
    eng::Ref<eng::Toggle> vignetteTgl;        // vignette
    eng::Ref<eng::Slider> Tgldebr;            // debris retention, whole steps 0..10
    eng::Ref<eng::Text> debrT;                // label of Tgldebr
    eng::Ref<eng::Slider> hudGS;              // the HUD's game-speed slider
    eng::Ref<eng::Slider> debsLvlSlid;        // destruction detail level -1..5
    float gams = 0.25f;                       // the game speed to resume at
    eng::Ref<eng::Object> ambientOcclusion;   // ambient-occlusion effect object
    eng::Ref<eng::Object> vignette;           // vignette effect object
    eng::Ref<eng::Object> focusOnOpen;        // where keyboard and controller start when it opens

    // Scene start (through Pausepress): restores the switches and the audio and look settings.
    void Begin();
    // Fills the controls and stops the game.
    void Pause();
    // Resumes play and stores the settings.
    void Contine();
    // The Continue button.
    void Contin();

    void ToggleVisExplosion(bool stat);
    void ToggleCollisionDamage(bool stat);
    void ToggleCollapses(bool stat);
    void LightExpl(bool stat);
    void AdditDeb(bool stat);
    void AmbientOcclusion(bool stat);
    void Vignette(bool stat);
    void SmokeToggle(bool stat);
    void ToggleTerrainDeform(bool stat);
    void ToggleBetterPhysics(bool stat);
    void DynamicDestructions(bool enable);
    void NewPhysics(bool enable);
    void Collapses(bool enable);

    void GameSpeed();
    void GameSpeedB(float speed);
    void PhysQualSpeed();
    void PhysQualSpeedB(float speed);
    void FXvol();
    void Musvol();
    void FOV();
    void FOVB(float speed);
    void Sensetivity();
    void SensetivityB(float speed);
    void Scat();
    void DebriesAmount(float amt);
    void DebrChance();

    void CollisionQuality(int i);
    void ExplosionPack(int i);
    void LiteExpl(int i);
    void Debries(int i);
    void Explos(int i);

    // Removes every loose fragment (true) or every second one of the collected list (false).
    void ClearDebr(bool j);

    void GameSettings();
    void Help();
    void GraphicSettings();
    void Weaponry();
    void Maps();

    void confdesk();
    void confmenu();
    void cancle();
    // A leave-the-program or main-menu question is on screen.
    bool asking() const;
    void desk();
    void menu();
    void ReScene();
    void GamePage();

    // Graphics pages (PauseMenu_graphics.cpp).
    void Quality();
    void Quality2();
    void TQ();
    void UTS();
    void ShadDist();
    void AA();
    void ShadQual();
    void ProSetChange();
    void DebrisBudget(int i);

    void Update() override;
    void OnDestroy() override;
    static void describe(eng::Describe<PauseMenu>& d);

private:
    // Fills unset references that live in other files of the level: the active player rig, its
    // HUD and launcher, and the post effects.
    void bind_level();
    void store_settings() const;
    // What resuming would store, for the exits that leave the level instead.
    void store_before_leaving() const;
    void give_desktop_look_speed();
    void show_debris_budget();
    void lock_pointer_for_play(bool play);
    bool pointer_was_locked_ = false;
};

}  // namespace game
