#pragma once
// Builds the services an engine runs with: input, an in-memory store (until a file is opened),
// remote configuration, the template library and the scene manager, with their frame work.
#include <memory>

namespace eng {

class Engine;

// Gives `engine` a fresh set of services.
void install_services(Engine& engine);
// A new engine with its services and its main-camera hook; the one way tests, benchmarks and the app make one.
std::unique_ptr<Engine> make_engine();

}  // namespace eng
