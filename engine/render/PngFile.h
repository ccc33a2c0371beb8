#pragma once
// PNG files on disk as RGBA pixels: the file half of loading art and writing
// screenshots. The decoding and encoding themselves are the codec's (Png); this only
// reads and writes the bytes and names the file in every error.

#include "engine/codec/Png.h"
#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"

#include <string>

namespace vistrel {

// Any PNG (palette, grey, 16-bit, transparency chunk) decoded to straight-alpha RGBA8.
Result<RgbaImage> ReadPngFile(const std::string& path, const PngLimits& limits = {});
// Replaces the file; an opaque picture is stored without its alpha channel.
Result<void> WritePngFile(const std::string& path, const RgbaImage& image);

} // namespace vistrel
