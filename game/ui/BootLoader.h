#pragma once
// The start-up screen's loader: loads the main menu in the background, moves a bar with the
// load's progress, and says so on screen when the load fails.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {
template <class T>
class Describe;
class AsyncLoad;
class Slider;
class Text;
}  // namespace eng

namespace game {

class BootLoader final : public eng::Component {
public:
    int scene = 1;                 // build index to load (the main menu)
    eng::Ref<eng::Slider> bar;     // progress bar, 0..1
    eng::Ref<eng::Text> message;   // shown with the reason when the load fails

    void Start() override;

    // The load under way, empty before the first frame has been shown.
    const std::shared_ptr<eng::AsyncLoad>& load() const { return load_; }
    static void describe(eng::Describe<BootLoader>& d);

private:
    eng::Seq Boot();
    std::shared_ptr<eng::AsyncLoad> load_;
};

}  // namespace game
