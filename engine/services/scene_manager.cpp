#include "engine/services/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/json_asset.h"
#include "engine/data/scene_file.h"
#include "engine/data/value_io.h"

namespace eng {

using nlohmann::json;

void SceneManager::load_build_list(const std::string& asset_path) {
    json doc = read_json_asset(asset_path);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw LoadError(asset_path + ": expected {\"scenes\": [...]}");
    list_.clear();
    for (const json& s : doc["scenes"]) {
        if (!s.is_string()) throw LoadError(asset_path + ": scene " + std::to_string(list_.size()) + " is not a path");
        list_.push_back(s.get<std::string>());
    }
}

std::string SceneManager::scene_path(int index) const {
    if (index < 0 || index >= scene_count()) return {};
    return list_[static_cast<size_t>(index)];
}

int SceneManager::active_index() const { return engine_.has_scene() ? engine_.scene().build_index() : -1; }

void SceneManager::load_now_path(const std::string& asset_path, int index) {
    auto scene = load_scene_file(asset_path, engine_.templates());
    scene->set_build_index(index);
    engine_.set_scene(std::move(scene));
}

void SceneManager::load_now(int index) {
    const std::string path = scene_path(index);
    if (path.empty()) throw LoadError("no scene with build index " + std::to_string(index));
    load_now_path(path, index);
}

void SceneManager::LoadScene(int index) { pending_index_ = index; }

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncLoad>();
    op->index_ = index;
    op->path_ = scene_path(index);
    if (op->path_.empty()) {
        log_error("no scene with build index " + std::to_string(index));
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    std::filesystem::path file;
    try {
        file = asset_file(op->path_);
    } catch (const std::runtime_error& e) {
        log_error(e.what());
        op->failed_ = op->done_ = true;
        return op;
    }
    // Reading and parsing are the slow part and touch no scene, so they run on a worker.
    op->parsed_ = std::async(std::launch::async, [file, path = op->path_] {
        return std::make_shared<json>(parse_json_text(read_text_file(file), path));
    });
    async_.push_back(op);
    return op;
}

void SceneManager::finish_frame() {
    if (pending_index_ >= 0) {
        const int index = pending_index_;
        pending_index_ = -1;
        try {
            load_now(index);
        } catch (const LoadError& e) {
            log_error(e.what());
        }
    }
    for (size_t i = 0; i < async_.size();) {
        auto op = async_[i];
        if (wait_for_background_) op->parsed_.wait();
        if (op->parsed_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            op->progress_ = 0.5f;
            ++i;
            continue;
        }
        async_.erase(async_.begin() + static_cast<long>(i));
        op->progress_ = 0.9f;
        try {
            json doc = std::move(*op->parsed_.get());
            auto scene = build_scene(doc, op->path_, engine_.templates());
            scene->set_build_index(op->index_);
            op->progress_ = 1;
            op->done_ = true;
            engine_.set_scene(std::move(scene));
            // The old scene and its operations are gone; the rest wait for the next frame.
            return;
        } catch (const LoadError& e) {
            log_error(e.what());
            op->failed_ = true;
            op->done_ = true;
        } catch (const std::exception& e) {
            log_error(op->path_ + ": " + e.what());
            op->failed_ = true;
            op->done_ = true;
        }
    }
}

}  // namespace eng
