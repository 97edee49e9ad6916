/*
 * Runs the desktop session: opens an SDL window with an OpenGL context, sets up the renderer and
 * the UI layer on it, gets the first scene through start, then repeats events, one engine frame
 * and a buffer swap. Drawing goes through a callback in engine.on_render and screenshots through
 * write_screenshot_; both refer to locals of run() and are cleared after the loop. Size and scale
 * are measured at the start and again on a size change, and input, view and drawing share those
 * numbers. A quit event, before_frame returning false or a render error ends the loop.
 */
#include "engine/app/window/sdl_window.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/app/backends.h"
#include "engine/app/window/game_controllers.h"
#include "engine/app/window/keep_libraries_loaded.h"
#include "engine/app/window/window_input.h"
#include "engine/app/window_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/render/render_error.h"
#include "engine/render/renderer.h"
#include "engine/services/data_paths.h"
#include "engine/ui/window_ui.h"

namespace eng {

namespace {

// A player's screenshot: the pictures folder, named by the time it was taken.
std::filesystem::path player_screenshot_path() {
    const std::filesystem::path dir = user_pictures_dir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path p = dir / (std::string("rubble-") + stamp + ".png");
    // Two shots within one second would get the same name, so a taken name is followed by "-2",
    // then "-3", until a free one turns up.
    for (int i = 2; std::filesystem::exists(p); ++i) p = dir / (std::string("rubble-") + stamp + "-" + std::to_string(i) + ".png");
    return p;
}

// The icon is optional: a missing or unreadable image becomes a warning and the window opens
// without it.
void set_icon(SDL_Window* window) {
    try {
        const PixelImage icon = read_image(asset_file("gen/textures/icon.png").string());
        // The surface borrows the icon's pixels instead of copying them, so icon has to outlive
        // it. A row is width * 4 bytes: 64 pixels take 256.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height,
                                                            32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            SDL_SetWindowIcon(window, s);
            SDL_FreeSurface(s);
        }
    } catch (const std::exception& e) {
        log_warning(std::string("window icon: ") + e.what());
    }
}

class Window {
public:
    // Also cleans up after an open() that failed halfway, hence the null checks. The context goes
    // before its window, and SDL_Quit comes last because both calls need SDL's video part.
    ~Window() {
#ifdef RUBBLE_KEEP_LIBRARIES_LOADED
        keep_libraries_loaded();
#endif
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    ExitCode open(const AppOptions& opt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log_error(std::string("cannot open a window: ") + SDL_GetError());
            return ExitCode::NoVideo;
        }
        // SDL uses these attributes when it creates the window and the context, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The scene is drawn off screen; the window only receives the finished image.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Rubble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width, opt.height, flags);
        if (!window_) {
            log_error(std::string("cannot open a window: ") + SDL_GetError());
            return ExitCode::NoVideo;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            log_error(std::string("this machine offers no OpenGL 3.3 core context, which Rubble needs (") +
                      SDL_GetError() + "); update the graphics driver or install Mesa");
            return ExitCode::NoOpenGL;
        }
        // The version comes as major * 10 + minor, so 3.3 is 33, and 21 prints as "2.1". The query
        // needs a current context, which SDL_GL_CreateContext has just made.
        if (epoxy_gl_version() < 33) {
            log_error("this machine offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10) + ", and Rubble needs 3.3 core");
            return ExitCode::NoOpenGL;
        }
        // Vsync on; adaptive where the driver has it.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        set_icon(window_);
        log_info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return ExitCode::Ok;
    }

    SDL_Window* sdl() const { return window_; }
    void* context() const { return context_; }

    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Drawable size in pixels and the points-to-pixels scale.
    void measure(int& dw, int& dh, WindowScale& scale) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        // The floors of 1 keep a zero size out of the divisions below. A window 1280 points wide
        // with 2560 drawable pixels gives scale.x = 2.
        dw = std::max(dw, 1);
        dh = std::max(dh, 1);
        scale.x = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
        scale.y = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
        scale.drawable_height = dh;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

class SdlWindow final : public WindowBackend {
public:
    ExitCode run(Engine& engine, const AppOptions& opt, const Backends& backends,
                 const std::function<ExitCode()>& start, const std::function<bool()>& before_frame) override;

    void screenshot(const std::string& file) override {
        if (!write_screenshot_) throw std::runtime_error("no window is open for screenshot " + file);
        write_screenshot_(file);
    }

private:
    // Set while the window is open.
    std::function<void(const std::string& file)> write_screenshot_;
};

ExitCode SdlWindow::run(Engine& engine, const AppOptions& opt, const Backends& backends,
                        const std::function<ExitCode()>& start, const std::function<bool()>& before_frame) {
    // Declared first so that it is destroyed last: the renderer and the controllers go while SDL
    // and the context still exist, on early returns too.
    Window window;
    if (const ExitCode rc = window.open(opt); rc != ExitCode::Ok) return rc;
    std::unique_ptr<Renderer> renderer;
    try {
        renderer = backends.renderer();
    } catch (const RenderError& e) {
        log_error(e.what());
        return ExitCode::RendererFailed;
    }
    WindowUi& ui = *backends.ui;
    ui.opened(window.sdl(), window.context());
    GameControllers controllers(asset_dir() / "gamecontrollerdb.txt");

    int dw = 1, dh = 1;
    WindowScale scale;
    window.measure(dw, dh, scale);
    engine.input().set_screen_size(dw, dh);
    engine.view().screen = {dw, dh};
    // Start the pointer where it is, so its first motion is not a jump from the corner.
    SDL_PumpEvents();
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    // SDL counts y down from the top, the engine up from the bottom: with dh = 1440 and a scale of
    // 2, my = 100 becomes 1440 - 200 = 1240.
    engine.input().mouse_move(vec2(static_cast<float>(mx) * scale.x, static_cast<float>(dh) - static_cast<float>(my) * scale.y));
    engine.input().begin_frame();
    // The first scene comes now, so that what it sizes to the screen fits this window.
    if (const ExitCode rc = start(); rc != ExitCode::Ok) {
        ui.closing();
        return rc;
    }
    auto write_screenshot = [&](const std::string& file) {
        // Before anything has been drawn, one scene image is made for the file; the UI is not
        // drawn into that one.
        if (!renderer->has_image()) renderer->render(engine.has_scene() ? &engine.scene() : nullptr, dw, dh);
        write_png(file, renderer->read_image());
        log_info("screenshot " + file);
    };
    write_screenshot_ = write_screenshot;
    // Captures by reference, so a resize that changes dw and dh applies to the next drawing
    // without setting the callback again.
    engine.on_render = [&] {
        renderer->render(engine.has_scene() ? &engine.scene() : nullptr, dw, dh);
        ui.draw_ui(dw, dh);
    };

    bool quit = false;
    auto last = std::chrono::steady_clock::now();
    // No earlier frame exists to time, so the first one is given a sixtieth of a second.
    double dt = 1.0 / 60.0;
    ExitCode code = ExitCode::Ok;
    while (!quit && before_frame()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            // The UI has first claim: an event it takes reaches neither the controllers nor the
            // code below, quit and resize included.
            if (ui.event(ev)) continue;
            if (controllers.event(ev, engine.input())) continue;
            if (ev.type == SDL_QUIT) {
                quit = true;
            } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // This event also follows size changes made by the program, such as the fullscreen
                // switch. Measuring before feed_input gives later events the new scale.
                window.measure(dw, dh, scale);
                engine.input().set_screen_size(dw, dh);
                engine.view().screen = {dw, dh};
            }
            feed_input(ev, engine.input(), scale, dw);
        }
        if (quit) break;
        const bool locked = engine.input().cursor_locked();
        if (static_cast<bool>(SDL_GetRelativeMouseMode()) != locked) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        // Read from the input state, so that scripted key presses work like real ones.
        if (engine.input().GetKeyDown("f11")) window.toggle_fullscreen();
        if (engine.input().GetKeyDown("f12")) {
            try {
                // Runs before this frame is drawn, so the file gets the last image rendered. A
                // failure is logged and play goes on.
                write_screenshot(player_screenshot_path().string());
            } catch (const std::exception& e) {
                log_error(e.what());
            }
        }
        try {
            engine.run_frame(dt);
        } catch (const RenderError& e) {
            // Leaves by break, not return, so that the clean-up after the loop still runs.
            log_error(e.what());
            code = ExitCode::RendererFailed;
            break;
        }
        renderer->present(dw, dh);
        SDL_GL_SwapWindow(window.sdl());
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    // The UI and the renderer let go while the context still exists; the callbacks are cleared
    // before renderer is reset because they use it.
    ui.closing();
    engine.on_render = nullptr;
    write_screenshot_ = nullptr;
    renderer.reset();
    return code;
}

}  // namespace

std::shared_ptr<WindowBackend> make_sdl_window() { return std::make_shared<SdlWindow>(); }

}  // namespace eng
