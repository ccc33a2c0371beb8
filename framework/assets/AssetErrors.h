#pragma once
// The errors an asset download fails with: asked to stop, or the content store could not
// provide the address (missing, refused, not downloaded). The awaiting code receives them.

#include <stdexcept>
#include <string>

namespace vistrel {

class AssetOperationCancelled : public std::runtime_error {
public:
    explicit AssetOperationCancelled(const std::string& address)
        : std::runtime_error("the download of " + address + " was cancelled")
    {
    }
};

class AssetContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vistrel
