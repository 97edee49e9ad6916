/*
 * Translates SDL controller events into the engine's named keys and stick vectors. Controllers are
 * opened as SDL announces them and kept in a map by instance id, together with the keys each one
 * holds down; button and axis events for an id not in that map are dropped. Removal uses the held
 * keys to send the releases that SDL events will no longer bring.
 */
#include "engine/app/window/game_controllers.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng {

namespace {

// The engine's key name of a controller button, empty for buttons menus and play do not use.
std::string button_key(Uint8 b) {
    // An empty result makes event() swallow the button without telling the input.
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "gamepad a";
        case SDL_CONTROLLER_BUTTON_B: return "gamepad b";
        case SDL_CONTROLLER_BUTTON_X: return "gamepad x";
        case SDL_CONTROLLER_BUTTON_Y: return "gamepad y";
        case SDL_CONTROLLER_BUTTON_BACK: return "gamepad back";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "gamepad guide";
        case SDL_CONTROLLER_BUTTON_START: return "gamepad start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad left stick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad right stick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad left shoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad right shoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad dpad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad dpad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad dpad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad dpad right";
        default: return {};
    }
}

// Maps the raw range to about -1..1: 32767 gives exactly 1, while the lowest value, -32768, gives
// slightly less than -1.
float axis_value(Sint16 v) { return static_cast<float>(v) / 32767.f; }

}  // namespace

GameControllers::GameControllers(const std::filesystem::path& mapping_file) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log_warning(std::string("game controllers are not available: ") + SDL_GetError());
        return;
    }
    // Set only after the subsystem came up, so the destructor quits it only when this object's own
    // start succeeded.
    started_ = true;
    std::error_code ec;
    // The mapping file is optional: a missing one, or one whose status cannot be read, is passed
    // over without a warning.
    if (!std::filesystem::is_regular_file(mapping_file, ec)) return;
    if (SDL_GameControllerAddMappingsFromFile(mapping_file.string().c_str()) < 0)
        log_warning(mapping_file.string() + ": controller mappings not read: " + SDL_GetError());
}

GameControllers::~GameControllers() {
    // Controllers are closed while the subsystem is still up. No key releases are sent here, since
    // no input object is at hand.
    for (auto& [id, pad] : open_) SDL_GameControllerClose(pad.controller);
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::close(int id, Input& input) {
    auto it = open_.find(id);
    if (it == open_.end()) return;
    // A controller pulled out mid-press lets go of everything it held.
    for (auto& [key, down] : it->second.held)
        if (down) input.key_event(key, false);
    // No further axis events come from a removed controller, so a stick left tilted would keep its
    // last value without this.
    input.gamepad_stick_event(GamepadStick::Left, vec2(0));
    input.gamepad_stick_event(GamepadStick::Right, vec2(0));
    SDL_GameControllerClose(it->second.controller);
    open_.erase(it);
}

bool GameControllers::event(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here, an instance id in every other controller event.
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                log_warning(std::string("cannot open a game controller: ") + SDL_GetError());
                return true;
            }
            // The instance id is the map key because later button, axis and removal events carry
            // it; the device index above serves only for opening.
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (open_.count(id)) {
                // SDL counts opens of the same controller, so this gives back only the extra one
                // and the entry in the map stays usable.
                SDL_GameControllerClose(c);
                return true;
            }
            open_[id].controller = c;
            // SDL may return null for the name, and building a string from null is not allowed.
            const char* name = SDL_GameControllerName(c);
            log_info(std::string("game controller: ") + (name ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            close(e.cdevice.which, input);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::string key = button_key(e.cbutton.button);
            auto it = open_.find(e.cbutton.which);
            if (key.empty() || it == open_.end()) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Remembered per controller so that close() can release exactly the keys still down.
            it->second.held[key] = down;
            input.key_event(key, down);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = open_.find(e.caxis.which);
            if (it == open_.end()) return true;
            SDL_GameController* c = it->second.controller;
            // Screen convention: up is positive, where SDL's y axes point down.
            auto stick = [c](SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
                // Both axes are read again because an event reports a single axis while the input
                // takes the whole stick. A stick pushed fully up has a raw y of -32767, which
                // becomes -1 and, negated, 1.
                return vec2(axis_value(SDL_GameControllerGetAxis(c, x)), -axis_value(SDL_GameControllerGetAxis(c, y)));
            };
            // Other axes, such as the triggers, match neither branch: the event counts as handled
            // but changes nothing.
            const Uint8 a = e.caxis.axis;
            if (a == SDL_CONTROLLER_AXIS_LEFTX || a == SDL_CONTROLLER_AXIS_LEFTY)
                input.gamepad_stick_event(GamepadStick::Left, stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY));
            else if (a == SDL_CONTROLLER_AXIS_RIGHTX || a == SDL_CONTROLLER_AXIS_RIGHTY)
                input.gamepad_stick_event(GamepadStick::Right, stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY));
            return true;
        }
        default:
            // False tells the caller that the event is not a controller event handled here; the
            // cases above return true even when they ignore theirs.
            return false;
    }
}

}  // namespace eng
