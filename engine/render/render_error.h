#pragma once
// A renderer failure a person must see: a shader that does not build, a missing file, no GL 3.3.
#include <stdexcept>

namespace eng {

class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace eng
