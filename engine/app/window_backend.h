#pragma once
// A window backend: opens the window, feeds input, draws each frame, runs frames until told to stop.
#include <functional>
#include <string>

#include "engine/app/app.h"

namespace eng {

class Engine;

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Opens the window and sets the screen size, then calls `start` (which loads the first scene,
    // so that it is made for the window's size); if that returns Ok, runs frames while
    // `before_frame` says so, drawing with the record's renderer and UI layer. Returns the code of
    // `start` when it fails, a window exit code (NoVideo, NoOpenGL, RendererFailed), or Ok.
    virtual ExitCode run(Engine& engine, const AppOptions& options, const Backends& backends,
                         const std::function<ExitCode()>& start, const std::function<bool()>& before_frame) = 0;
    // Writes a PNG of what the open window shows; throws std::runtime_error naming the file when
    // no window is open or it cannot be written.
    virtual void screenshot(const std::string& file) = 0;
};

}  // namespace eng
