#pragma once
// The backends a run plugs in, as one record: the executable fills it, headless runs and tests use
// the null one.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class AudioDevice;
class Clipboard;
class Renderer;
class UrlOpener;
class WindowBackend;
class WindowUi;

struct Backends {
    // Empty: no window, the frames run on a simulated clock.
    std::shared_ptr<WindowBackend> window;
    // Makes the renderer once the window's GL context is current; throws RenderError.
    std::function<std::unique_ptr<Renderer>()> renderer;
    std::shared_ptr<WindowUi> ui;
    std::shared_ptr<AudioDevice> audio;
    std::shared_ptr<Clipboard> clipboard;
    // What opens web pages: the system's browser on the desktop, a recorder headless.
    std::shared_ptr<UrlOpener> url_opener;
    // Whether the machine has a touch screen (the touch scheme is then the default).
    std::function<bool()> touch_screen;
    // The system's preferred language as a locale name ("de_DE"); empty when it names none.
    std::function<std::string()> system_language;
};

// No window, no renderer, the null UI, silence, an in-memory clipboard, pages only recorded, no
// touch screen, no system language (English).
Backends null_backends();

}  // namespace eng
