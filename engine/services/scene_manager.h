#pragma once
// The build list (index -> scene file) and scene loading, at once or in the background.
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Engine;

// Progress of a background scene load; done once the new scene is active. Its stages: the
// file is parsed on a worker, then the templates it names are loaded a few a frame, then the
// scene is built and made active.
class AsyncLoad {
public:
    // 0 at the start, 1 once the scene is active; never goes back.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // Why it failed (the load error's message); empty while it has not.
    const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    std::string path_;
    int index_ = -1;
    std::future<std::shared_ptr<nlohmann::json>> parsed_;  // the file, parsed on a worker thread
    std::shared_ptr<nlohmann::json> doc_;                   // the parsed file, once there
    std::vector<std::string> templates_;                    // template paths the file names
    size_t templates_loaded_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}
    // Reads the build list file (JSON {"scenes": [path, ...]}); throws LoadError.
    void load_build_list(const std::string& asset_path = "build.json");
    int scene_count() const { return static_cast<int>(list_.size()); }
    // Scene file of a build index; empty when out of range.
    std::string scene_path(int index) const;
    // Build index of the active scene (-1 when it came from a path).
    int active_index() const;

    // Replaces the active scene now (between frames only). Throws LoadError; the old scene stays.
    void load_now(int index);
    void load_now_path(const std::string& asset_path, int index = -1);
    // Asks for the change at the end of this frame.
    void LoadScene(int index);
    // Parses in the background; builds and activates at the end of a later frame.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
    // Frame loop use: carries out the change asked for, if any.
    void finish_frame();
    // On a simulated clock a background load must end at a fixed frame, so the frame end waits
    // for it (the default); a window turns this off and lets the frames go on meanwhile.
    void set_wait_for_background(bool wait) { wait_for_background_ = wait; }

private:
    Engine& engine_;
    std::vector<std::string> list_;
    int pending_index_ = -1;
    bool wait_for_background_ = true;
    std::vector<std::shared_ptr<AsyncLoad>> async_;

    // One frame's work on a background load; true once it made its scene active.
    bool advance(AsyncLoad& op);
    void fail(AsyncLoad& op, const std::string& message);
};

}  // namespace eng
