#pragma once
// Lets a control's handler show or hide an object (a button that closes an overlay).
#include "engine/core/component.h"

namespace eng {

template <class T>
class Describe;

// Sits on the object it shows and hides; keeps working while that object is inactive.
class Activator final : public Component {
public:
    void SetActive(bool active);
    // The other way round, for a control whose "on" means this object goes away.
    void SetHidden(bool hidden) { SetActive(!hidden); }
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    // Shows it when hidden, hides it when shown.
    void Flip();
    static void describe(Describe<Activator>& d);
};

}  // namespace eng
