#pragma once
// Reading and writing PNG files as RGBA8 pixels with libspng. Kept to these two calls so
// the codec module's PNG support can take their place in one spot.

#include "engine/core/Result.h"
#include "engine/render/RgbaImage.h"

#include <string>

namespace vistrel {

// Any PNG (palette, grey, 16-bit, transparency chunk) decoded to straight-alpha RGBA8.
Result<RgbaImage> ReadPngFile(const std::string& path);
Result<void> WritePngFile(const std::string& path, const RgbaImage& image);

} // namespace vistrel
