#pragma once
// Why the current level could not be made ready although nothing failed to arrive: its
// content is missing from the app, or a file is not what a level is made of (the message
// names the level and the problem). Level loading throws it; the screen flow reports it
// and shows its error popup. A download that did not arrive is not an error but a false.

#include <stdexcept>
#include <string>

namespace vistrel {

class LevelLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vistrel
