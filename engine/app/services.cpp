#include "engine/app/services.h"

#include "engine/app/main_camera.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/data/asset_cache.h"
#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "engine/ui/clipboard.h"

namespace eng {

void install_services(Engine& engine) {
    engine.set_input(std::make_shared<Input>());
    engine.set_store(Store::open(":memory:"));
    engine.set_remote_config(std::make_shared<RemoteConfig>());
    engine.set_templates(std::make_shared<TemplateLibrary>());
    engine.set_assets(std::make_shared<AssetCache>());
    engine.set_scenes(std::make_shared<SceneManager>(engine));
    // Silent and in memory until the app plugs in its backends.
    engine.set_audio_device(std::make_shared<NullAudioDevice>());
    engine.set_clipboard(std::make_shared<MemoryClipboard>());
    engine.set_url_opener(std::make_shared<RecordingUrlOpener>());
    engine.set_analytics(std::make_shared<Analytics>());
    engine.set_reachability(std::make_shared<Reachability>());
    // Remote values that arrived are handed over before the frame; a finished background load
    // swaps the scene after it, then input starts its next frame.
    engine.add_frame_start([&engine] { engine.remote_config().poll(); });
    engine.add_frame_end([&engine] {
        engine.scenes().finish_frame();
        engine.input().begin_frame();
    });
}

std::unique_ptr<Engine> make_engine() {
    auto engine = std::make_unique<Engine>();
    install_services(*engine);
    install_main_camera(*engine);
    return engine;
}

}  // namespace eng
