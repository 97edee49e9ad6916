// The editor panel's top bar kept below the HUD's counters on any screen.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/editor/Builder.h"

namespace game {

namespace {
constexpr float kBelowHud = 12;  // canvas units between the HUD's counters and the top bar
}  // namespace

void Builder::keep_top_bar_clear() {
    auto* bar = top_bar_ ? top_bar_->get_component<eng::RectTransform>() : nullptr;
    const eng::Canvas* canvas = bar ? bar->canvas() : nullptr;
    if (!canvas) return;
    if (bar_top_ == 0) {
        bar_top_ = -bar->anchoredPosition.y;
        if (auto* s = status_panel_ ? status_panel_->get_component<eng::RectTransform>() : nullptr)
            status_below_ = -s->anchoredPosition.y - bar_top_;
    }
    float top = bar_top_;
    // The HUD and the panel scale differently (a narrow screen shrinks the wide panel more), so
    // the counters' reach is measured on the screen.
    const auto* counters = hud_counters_ ? hud_counters_->get_component<eng::RectTransform>() : nullptr;
    if (counters && hud_counters_->active_in_hierarchy()) {
        const float screen_h = static_cast<float>(eng::engine().input().screen_height());
        const float reach = (screen_h - counters->screen_rect().min.y) / canvas->scale_factor();
        top = std::max(top, reach + kBelowHud);
    }
    bar->anchoredPosition.y = -top;
    if (auto* s = status_panel_ ? status_panel_->get_component<eng::RectTransform>() : nullptr)
        s->anchoredPosition.y = -(top + status_below_);
}

}  // namespace game
