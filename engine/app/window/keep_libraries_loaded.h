#pragma once
// Leak checks run after exit, when SDL has already unloaded the GL driver: a leak inside the
// driver then has no module name that a suppression could match. Sanitized builds call this
// before SDL quits, so the driver stays mapped and its leaks are named and suppressed.

namespace eng {

// Marks every shared library loaded now as never to be unloaded.
void keep_libraries_loaded();

}  // namespace eng
