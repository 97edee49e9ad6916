#pragma once
// An engine with its network services on a test folder, and a frame pump that measures frames.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/network_services.h"
#include "engine/app/services.h"
#include "engine/core/engine.h"

namespace test {

// Short timeouts: a test never waits seconds for an answer that is not coming.
inline eng::NetworkOptions quick_network(const std::filesystem::path& folder) {
    eng::NetworkOptions o;
    o.data_folder = folder;
    o.headless = true;
    o.connect_timeout = 0.3;
    o.total_timeout = 0.5;
    o.retry = 0.05;
    return o;
}

inline std::unique_ptr<eng::Engine> network_engine(const eng::NetworkOptions& options,
                                                   const nlohmann::json& build = nlohmann::json::object()) {
    auto engine = eng::make_engine();
    eng::install_network_services(*engine, options, build);
    return engine;
}

struct Pumped {
    int frames = 0;
    double longest = 0;  // wall seconds of the slowest frame
    bool done = false;   // `until` became true
};

// Runs frames until `until` holds or `seconds` of wall time have passed.
inline Pumped pump(eng::Engine& engine, double seconds, const std::function<bool()>& until = [] { return false; }) {
    using Clock = std::chrono::steady_clock;
    Pumped p;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        if (until()) {
            p.done = true;
            break;
        }
        const auto start = Clock::now();
        engine.run_frame(1.0 / 60.0);
        p.longest = std::max(p.longest, std::chrono::duration<double>(Clock::now() - start).count());
        ++p.frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return p;
}

}  // namespace test
