#pragma once
// The look area: a drag surface whose drags turn the view.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_handler.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class LookRotator;

class UIRotator final : public eng::Component, public eng::PointerHandler {
public:
    void Awake() override;
    // Each drag turns the view by a tenth of the pixels moved since the previous drag event.
    void OnDrag(eng::PointerEventData& e) override;

    LookRotator* look() const { return lr.get(); }
    static void describe(eng::Describe<UIRotator>& d);

private:
    eng::Ref<LookRotator> lr;      // the look control it drives; the "Player" camera's when unset
};

}  // namespace game
