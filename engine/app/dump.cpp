/*
 * Turns the engine's current state into one JSON document and saves it to disk. The document is
 * built in order: clock values, then the scene's objects with their components, then service
 * state, and last the registered sections, which are handed the nearly finished document. Saving
 * builds the complete text first and only then touches the disk, going through a temporary file.
 */
#include "engine/app/dump.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/services/analytics.h"
#include "engine/services/remote_config.h"
#include "engine/services/url_opener.h"

namespace eng {

using nlohmann::json;

json dump_scene(Engine& engine) {
    Time& t = engine.time();
    json d;
    d["frame"] = t.frame();
    d["gameTime"] = t.frame_game();
    d["realTime"] = t.real();
    d["timeScale"] = t.scale();
    d["fixedDeltaTime"] = t.fixed_step();
    d["physicsSteps"] = t.physics_steps();
    d["settings"] = json::object();
    json objects = json::array();
    // Tags are counted over active objects only, while the object list below also holds the
    // inactive ones. With three objects of which one is inactive, the count says 2 and the list
    // has 3 entries.
    std::map<std::string, int> tags;
    int active = 0;
    // Without a scene the "scene" and "buildIndex" keys are absent, the object list is empty and
    // the counts are zero, so readers must not rely on those two keys.
    if (engine.has_scene()) {
        Scene& s = engine.scene();
        d["scene"] = s.name();
        d["buildIndex"] = s.build_index();
        for (Object* o : s.objects()) {
            if (o->active_in_hierarchy()) {
                ++active;
                ++tags[o->tag()];
            }
            json jo;
            jo["path"] = o->path();
            jo["tag"] = o->tag();
            jo["layer"] = o->layer();
            jo["active"] = o->active_in_hierarchy();
            jo["position"] = write_value(o->transform().position());
            jo["rotation"] = write_value(o->transform().rotation());
            json comps = json::array();
            for (auto& c : o->components()) {
                json jc;
                jc["type"] = c->type_name();
                jc["enabled"] = c->enabled();
                // Field values share one JSON object with "type" and "enabled", so a field
                // carrying either of those names would replace the entry written above.
                for (const FieldInfo* f : c->type_info().all_fields()) jc[f->name] = f->write(c.get());
                comps.push_back(std::move(jc));
            }
            jo["components"] = std::move(comps);
            objects.push_back(std::move(jo));
        }
    }
    d["counts"] = {{"objects", active}, {"rigidbodies", 0}, {"tags", tags}};
    d["objects"] = std::move(objects);
    d["terrains"] = json::array();
    // The pages the game asked to open (headless runs only record them).
    json opened = json::array();
    // With no opener installed the list stays an empty array, so the "openedUrls" key is there
    // either way.
    if (engine.has_url_opener())
        for (const std::string& url : engine.url_opener().opened()) opened.push_back(url);
    json services = {{"openedUrls", std::move(opened)}};
    // Events waiting and sent, by name and parameters (ids and timing stay out: they vary).
    auto events = [](const std::vector<AnalyticsEvent>& list) {
        json out = json::array();
        for (const AnalyticsEvent& e : list) {
            json params = json::object();
            for (const auto& [key, value] : e.params) params[key] = value;
            out.push_back({{"name", e.name}, {"params", std::move(params)}});
        }
        return out;
    };
    services["eventsQueued"] = events(engine.analytics().queued());
    services["eventsSent"] = events(engine.analytics().sent());
    const RemoteConfig& config = engine.remote_config();
    // Stays JSON null until a first update has been recorded, which lets a reader tell "no fetch
    // yet" from a fetch that failed with an error text.
    json last = nullptr;
    if (const auto& u = config.last_update())
        last = {{"fromServer", u->from_server}, {"changed", u->changed}, {"httpCode", u->http_code}, {"error", u->error}};
    services["remoteConfig"] = {{"lastFetch", std::move(last)}, {"source", config.source()}};
    d["services"] = std::move(services);
    // Sections run last because they are given the document itself, with the keys above already in
    // place.
    for (const DumpSection& s : dump_sections()) s(d);
    return d;
}

void write_dump(Engine& engine, const std::string& file) {
    // Names and texts may hold bytes that are not UTF-8 (typed or stored by players): they are
    // written as U+FFFD rather than failing the whole dump.
    const std::string text = dump_scene(engine).dump(1, ' ', false, json::error_handler_t::replace);
    // Written beside the file and renamed over it, so a failed dump leaves the last one whole.
    const std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(file + ": cannot write the dump: " + std::strerror(errno));
        out << text << '\n';
        // Closing here flushes the buffered text, so a late write error, such as a full disk,
        // shows in the check below; the destructor would hide it.
        out.close();
        if (!out) {
            // The non-throwing overload keeps a failed cleanup from replacing the error that
            // matters.
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            throw std::runtime_error(file + ": cannot write the dump");
        }
    }
    // An error code rather than an exception, so the temporary file can be removed before the
    // failure is reported.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw std::runtime_error(file + ": cannot write the dump: " + ec.message());
    }
}

}  // namespace eng
