#pragma once
// The one place tests and benchmarks make an engine: how an engine and its services are put
// together changes here only.
#include <memory>

namespace eng {
class Engine;
}

namespace shared {

// A new engine with the services the app gives it, owned by the caller.
std::unique_ptr<eng::Engine> make_engine();

}  // namespace shared
