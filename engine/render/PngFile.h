#pragma once
// PNG files on disk as RGBA pixels: the file half of loading art and writing
// screenshots. The decoding and encoding themselves are the codec's (Png); this only
// reads and writes the bytes and names the file in every error.

#include "engine/codec/Png.h"
#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>

namespace vistrel {

// A larger file is refused before it is read, as anything but a regular file is: the
// game's art is far smaller.
inline constexpr std::uint64_t MaxPngFileBytes = 64ull * 1024 * 1024;

// Any PNG (palette, grey, 16-bit, transparency chunk) decoded to straight-alpha RGBA8.
Result<RgbaImage> ReadPngFile(const std::string& path, const PngLimits& limits = {});
// Replaces the file; an opaque picture is stored without its alpha channel.
Result<void> WritePngFile(const std::string& path, const RgbaImage& image);

} // namespace vistrel
