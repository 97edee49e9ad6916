#include "engine/app/network_services.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/http_transfer.h"
#include "engine/services/network_analytics.h"
#include "engine/services/network_reachability.h"
#include "engine/services/remote_config.h"
#include "engine/services/url_opener.h"

namespace eng {

namespace {

// The build's string under `key`; empty (with a line when present but not a string) otherwise.
std::string build_text(const nlohmann::json& build, const char* key) {
    if (!build.is_object()) return {};
    const auto it = build.find(key);
    if (it == build.end()) return {};
    if (!it->is_string()) {
        log_warning(std::string("build settings: \"") + key + "\" is not a string; not used");
        return {};
    }
    return it->get<std::string>();
}

// The address a service talks to: the option's, else (in a window) the build's; none offline
// or when the address may not be asked.
std::string service_url(const NetworkOptions& o, const std::string& option, const nlohmann::json& build,
                        const char* key) {
    if (o.offline) return {};
    const std::string url = !option.empty() ? option : o.headless ? std::string() : build_text(build, key);
    if (url.empty()) return {};
    // The build ships placeholder servers until real ones exist; asking one would only fail
    // at every start with a warning the player cannot act on. An address typed on the command
    // line is asked as it stands, so its failure still says why.
    if (option.empty() && placeholder_address(url)) {
        log_info(std::string(key) + " " + eng::quoted(url) + " is a placeholder; not asked");
        return {};
    }
    if (const std::string why = transfer_refusal(url); !why.empty()) {
        log_warning(std::string(key) + " " + eng::quoted(url) + " is not used: " + why);
        return {};
    }
    return url;
}

}  // namespace

void install_network_services(Engine& engine, const NetworkOptions& o, const nlohmann::json& build) {
    const std::string config_url = service_url(o, o.remote_config_url, build, "remoteConfigUrl");
    const std::string analytics_url = service_url(o, o.analytics_url, build, "analyticsUrl");

    RemoteConfig& config = engine.remote_config();
    if (!o.remote_config_file.empty()) {
        config.load_file(o.remote_config_file, std::cerr);
    } else {
        RemoteConfigSettings s;
        s.url = config_url;
        if (!o.data_folder.empty()) s.cache_file = o.data_folder / remote_config_cache_name;
        s.connect_timeout = o.connect_timeout;
        s.total_timeout = o.total_timeout;
        config.configure(std::move(s));
        // The last good answer first, so an offline run or a failed fetch still has it.
        config.load_cache(std::cerr);
    }

    AnalyticsSettings a;
    if (!o.data_folder.empty()) a.queue_file = o.data_folder / analytics_queue_name;
    a.url = analytics_url;
    a.offline = o.offline;
    a.connect_timeout = o.connect_timeout;
    a.total_timeout = std::max(o.total_timeout, 2 * o.connect_timeout);
    a.retry = o.retry;

    if (o.headless) {
        auto reach = std::make_shared<Reachability>();
        reach->set_reachable(!o.offline);
        engine.set_reachability(reach);
    } else {
        ReachabilitySettings r;
        r.url = !config_url.empty() ? config_url : analytics_url;
        r.offline = o.offline;
        r.connect_timeout = o.connect_timeout;
        auto reach = std::make_shared<NetworkReachability>(std::move(r));
        engine.set_reachability(reach);
        engine.add_frame_start([reach] { reach->poll(); });
        // Every transfer made anyway says whether the network is there.
        config.on_update_completed([reach](const RemoteConfigUpdate& u) {
            if (!u.error.empty() || u.from_server) reach->note_transfer(u.http_code != 0);
        });
        a.on_send = [reach](bool reached) { reach->note_transfer(reached); };
    }

    auto analytics = std::make_shared<NetworkAnalytics>(std::move(a));
    engine.set_analytics(analytics);
    engine.add_frame_start([analytics] { analytics->poll(); });

    if (engine.has_url_opener()) engine.url_opener().set_store_scheme(build_text(build, "storeScheme"));
    config.start_fetch();
}

}  // namespace eng
