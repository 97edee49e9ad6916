#pragma once
// The network side of a run: remote configuration, analytics and reachability built from the
// build's settings (assets/build.json) and the command line, with their frame work.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Engine;

struct NetworkOptions {
    std::string remote_config_url;   // overrides the build's "remoteConfigUrl"
    std::string analytics_url;       // overrides the build's "analyticsUrl"
    std::string remote_config_file;  // the values of this file instead of any fetch (tests)
    bool offline = false;            // no traffic at all; reachability false
    // Headless runs take addresses from the options only, so tests and CI never call out, and
    // report the reachability they are told (true unless offline).
    bool headless = false;
    std::filesystem::path data_folder;  // the last good configuration and the event queue; empty: none
    double connect_timeout = 3;      // seconds, for every transfer
    double total_timeout = 5;
    double retry = 1;                // seconds before analytics' first retry
};

// Names of the files kept in the data folder.
inline constexpr const char* remote_config_cache_name = "remote_config.json";
inline constexpr const char* analytics_queue_name = "analytics_queue.jsonl";

// Gives `engine` its remote configuration (last good copy loaded, fetch started), analytics
// and reachability, and the store scheme for opening addresses. `build` is the build's
// settings document; its keys of the wrong type or refused addresses get a line and are unused.
void install_network_services(Engine& engine, const NetworkOptions& options, const nlohmann::json& build);

}  // namespace eng
