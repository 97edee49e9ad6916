#include "engine/services/remote_config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/core/log.h"

namespace eng {

bool RemoteConfig::load_file(const std::filesystem::path& file, std::ostream& messages) {
    loaded_.clear();
    values_.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        messages << "remote config: cannot read " << file << ": " << std::strerror(errno) << '\n';
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        messages << "remote config: " << file << " is not valid JSON: " << e.what() << '\n';
        return false;
    }
    if (!doc.is_object()) {
        messages << "remote config: " << file << " must hold one JSON object of key -> value, not "
                 << doc.type_name() << '\n';
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_boolean()) loaded_[key] = value.get<bool>();
        else if (value.is_number()) loaded_[key] = value.get<double>();
        else if (value.is_string()) loaded_[key] = value.get<std::string>();
        else
            messages << "remote config: " << file << ": " << eng::quoted(key) << " is " << value.type_name()
                     << ", not a number, string or bool; skipped\n";
    }
    // The values count from load on, so Get* works before the first poll.
    values_ = loaded_;
    return true;
}

float RemoteConfig::GetFloat(const std::string& key, float local_default) const {
    auto it = values_.find(key);
    if (it == values_.end()) return local_default;
    const double* number = std::get_if<double>(&it->second);
    if (number == nullptr || !std::isfinite(*number) ||
        std::fabs(*number) > std::numeric_limits<float>::max())
        return local_default;
    return static_cast<float>(*number);
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& local_default) const {
    auto it = values_.find(key);
    if (it == values_.end()) return local_default;
    const std::string* text = std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : local_default;
}

bool RemoteConfig::GetBool(const std::string& key, bool local_default) const {
    auto it = values_.find(key);
    if (it == values_.end()) return local_default;
    const bool* flag = std::get_if<bool>(&it->second);
    return flag != nullptr ? *flag : local_default;
}

int RemoteConfig::on_update_completed(std::function<void()> listener) {
    listeners_.emplace_back(next_id_, std::move(listener));
    return next_id_++;
}

void RemoteConfig::remove_listener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void RemoteConfig::start_fetch() {
    // No transfer yet: the loaded file is the answer. A network fetch will push from its thread.
    std::lock_guard lock(finished_mutex_);
    finished_.push_back(loaded_);
}

void RemoteConfig::poll() {
    std::vector<Values> finished;
    {
        std::lock_guard lock(finished_mutex_);
        finished.swap(finished_);
    }
    for (Values& result : finished) {
        values_ = std::move(result);
        completed_ = true;
        // Listeners may subscribe or unsubscribe while being called: walk a copy of the ids
        // and skip any removed on the way; ones added now wait for the next update.
        std::vector<int> ids;
        for (const auto& entry : listeners_) ids.push_back(entry.first);
        for (int id : ids) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                   [id](const auto& entry) { return entry.first == id; });
            if (it == listeners_.end()) continue;
            // Copy: the listener may remove itself, destroying the stored function mid-call.
            std::function<void()> call = it->second;
            call();
        }
    }
}

}  // namespace eng
