/*
 * Loads scenes by build index or path and hands them to the engine, which holds the active one. An
 * immediate load builds the scene and swaps it in within the call, while LoadScene only records an
 * index for finish_frame. A background load starts a worker for reading and parsing, then joins a
 * list that finish_frame advances one stage at a time. Templates and scenes are built on the
 * thread that calls finish_frame. Failures in a background load are logged and kept in its
 * AsyncLoad rather than thrown to the caller.
 */
#include "engine/services/scene_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/json_asset.h"
#include "engine/data/scene_file.h"
#include "engine/data/template_library.h"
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

// A later call in the same frame replaces the earlier one. A negative index asks for nothing, and
// one past the end is logged as an error by finish_frame.
void SceneManager::LoadScene(int index) { pending_index_ = index; }

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncLoad>();
    op->index_ = index;
    op->path_ = scene_path(index);
    if (op->path_.empty()) {
        // The caller gets an operation that is already done and failed; it never enters async_, so
        // finish_frame does not see it.
        fail(*op, "no scene with build index " + std::to_string(index));
        return op;
    }
    std::filesystem::path file;
    try {
        file = asset_file(op->path_);
    } catch (const std::runtime_error& e) {
        fail(*op, e.what());
        return op;
    }
    // Reading and parsing are the slow part and touch no scene, so they run on a worker.
    op->parsed_ = std::async(std::launch::async, [file, path = op->path_] {
        return std::make_shared<json>(parse_json_text(read_text_file(file), path));
    });
    async_.push_back(op);
    return op;
}

namespace {

// Template paths a scene file names ({"template": "..."} anywhere), each once, in file order.
void collect_templates(const json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (auto it = j.find("template"); it != j.end() && it->is_string()) {
            const std::string& path = it->get_ref<const std::string&>();
            if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
        }
        for (const json& v : j) collect_templates(v, out);
    } else if (j.is_array()) {
        for (const json& v : j) collect_templates(v, out);
    }
}

// Shares of the bar: parsing ends at the first, template loading fills up to the second.
constexpr float kParsed = 0.25f;
constexpr float kTemplatesLoaded = 0.9f;
// Real time a frame spends on templates when frames go on during the load (at least one a frame).
constexpr auto kTemplateBudget = std::chrono::milliseconds(12);

}  // namespace

void SceneManager::fail(AsyncLoad& op, const std::string& message) {
    log_error(message);
    op.error_ = message;
    op.failed_ = true;
    // Failed operations count as done too, which is how finish_frame knows to drop them. Progress
    // stays where it was.
    op.done_ = true;
}

// Does one stage per call. When waiting for the background, a file naming two templates takes four
// calls: one to parse, one for each template and one to build.
bool SceneManager::advance(AsyncLoad& op) {
    if (!op.doc_) {
        if (wait_for_background_) op.parsed_.wait();
        // A zero wait only asks whether the result is there, so frames continue while the worker
        // is busy.
        if (op.parsed_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            op.progress_ = std::max(op.progress_, 0.05f);
            return false;
        }
        try {
            op.doc_ = op.parsed_.get();
        } catch (const std::exception& e) {
            fail(op, e.what());
            return false;
        }
        collect_templates(*op.doc_, op.templates_);
        op.progress_ = kParsed;
        return false;
    }
    if (op.templates_loaded_ < op.templates_.size()) {
        // One a frame on a simulated clock keeps the frame the load ends on fixed.
        const auto start = std::chrono::steady_clock::now();
        try {
            // The body runs before the clock is tested, so even a template slower than the whole
            // budget moves the load forward.
            do {
                engine_.templates().get(op.templates_[op.templates_loaded_++]);
            } while (!wait_for_background_ && op.templates_loaded_ < op.templates_.size() &&
                     std::chrono::steady_clock::now() - start < kTemplateBudget);
        } catch (const std::exception& e) {
            fail(op, op.path_ + ": " + e.what());
            return false;
        }
        const float share = static_cast<float>(op.templates_loaded_) / static_cast<float>(op.templates_.size());
        // With 2 of 4 templates loaded, this is 0.25 + 0.65 * 0.5 = 0.575.
        op.progress_ = kParsed + (kTemplatesLoaded - kParsed) * share;
        return false;
    }
    try {
        auto scene = build_scene(*op.doc_, op.path_, engine_.templates());
        scene->set_build_index(op.index_);
        op.doc_.reset();
        op.progress_ = 1;
        op.done_ = true;
        engine_.set_scene(std::move(scene));
        return true;
    } catch (const LoadError& e) {
        fail(op, e.what());
    } catch (const std::exception& e) {
        fail(op, op.path_ + ": " + e.what());
    }
    return false;
}

void SceneManager::finish_frame() {
    if (pending_index_ >= 0) {
        const int index = pending_index_;
        // Cleared before loading, so a scene that fails is reported once and not tried again every
        // frame.
        pending_index_ = -1;
        try {
            load_now(index);
        } catch (const LoadError& e) {
            log_error(e.what());
        }
    }
    for (size_t i = 0; i < async_.size();) {
        // A copy of the shared pointer keeps the operation alive after it is erased from the list,
        // even if the caller has dropped its own.
        auto op = async_[i];
        if (advance(*op)) {
            // The old scene and its operations are gone; the rest wait for the next frame.
            async_.erase(async_.begin() + static_cast<long>(i));
            return;
        }
        if (op->done_) {
            async_.erase(async_.begin() + static_cast<long>(i));
            // The erase moved the next operation into slot i, so the index must not advance.
            continue;
        }
        ++i;
    }
}

}  // namespace eng
