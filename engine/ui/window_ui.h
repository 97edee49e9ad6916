#pragma once
// What a UI drawing layer is told while the desktop window is open; the window calls it, the UI
// implements it, and neither includes the other.
struct SDL_Window;
union SDL_Event;

namespace eng {

class WindowUi {
public:
    virtual ~WindowUi() = default;
    // The window is up and its GL context current.
    virtual void opened(SDL_Window* window, void* gl_context) = 0;
    // Sees every event first; true keeps it from the game (the UI took it).
    virtual bool event(const SDL_Event& event) = 0;
    // Draws over the finished scene, into the image that is shown and captured (pixels).
    virtual void draw_ui(int width, int height) = 0;
    // The window is about to close; its GL context is still current.
    virtual void closing() = 0;
};

// Draws nothing and takes no event: the UI model runs on its own.
class NullWindowUi final : public WindowUi {
public:
    void opened(SDL_Window*, void*) override {}
    bool event(const SDL_Event&) override { return false; }
    void draw_ui(int, int) override {}
    void closing() override {}
};

}  // namespace eng
