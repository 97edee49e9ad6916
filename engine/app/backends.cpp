#include "engine/app/backends.h"

#include "engine/audio/audio_device.h"
#include "engine/services/url_opener.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/window_ui.h"

namespace eng {

Backends null_backends() {
    Backends b;
    b.ui = std::make_shared<NullWindowUi>();
    b.audio = std::make_shared<NullAudioDevice>();
    b.clipboard = std::make_shared<MemoryClipboard>();
    b.url_opener = std::make_shared<RecordingUrlOpener>();
    b.touch_screen = [] { return false; };
    b.system_language = [] { return std::string(); };
    return b;
}

}  // namespace eng
