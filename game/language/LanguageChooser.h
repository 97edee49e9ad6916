#pragma once
// The language option list of a menu: "System default" first, then the eight languages, each
// in its own name. Its option list's handler is Choose.
#include "engine/core/component.h"

namespace eng {
template <class T>
class Describe;
}

namespace game {

class LanguageChooser final : public eng::Component {
public:
    void Start() override;
    // 0: forget the stored choice and follow the system; 1..8: language 0..7.
    void Choose(int option);
    // Puts the list on the stored choice ("System default" when there is none).
    void show_choice();
    static void describe(eng::Describe<LanguageChooser>& d);
};

}  // namespace game
