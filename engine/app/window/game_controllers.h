#pragma once
// Game controllers through SDL's controller API: opened as they are plugged in and closed as
// they go; their buttons reach the input state as "gamepad ..." keys, their sticks as stick
// positions. Mappings: SDL's own database, SDL_GAMECONTROLLERCONFIG, and a gamecontrollerdb.txt
// beside the data when there is one.
#include <filesystem>
#include <map>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class Input;

class GameControllers {
public:
    // Starts SDL's controller subsystem (controllers already plugged in arrive as events) and
    // adds the mappings of `mapping_file` when it exists (a bad file is a warning).
    explicit GameControllers(const std::filesystem::path& mapping_file);
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Applies a controller event (added, removed, button, axis) to `input`; false for any other.
    bool event(const SDL_Event& e, Input& input);
    // Controllers open now.
    int count() const { return static_cast<int>(open_.size()); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::map<std::string, bool> held;  // key names of its buttons held down
    };
    void close(int instance_id, Input& input);
    std::map<int, Pad> open_;  // by joystick instance id
    bool started_ = false;
};

}  // namespace eng
