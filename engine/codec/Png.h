#pragma once
// PNG files to and from RGBA pixels, through libspng. Decoding accepts every colour type
// and bit depth (palette, grey, 16-bit, transparency chunks) and always yields 8-bit
// RGBA; malformed, truncated or oversized files give an error, never a crash. Not a
// texture loader: turning pixels into something drawable is the renderer's job.
//
//     Result<RgbaImage> picture = Png::Decode(bytes);
//     Result<std::vector<uint8_t>> file = Png::Encode(*picture);

#include "engine/codec/RgbaImage.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vistrel {

// Checked against the file's header before any pixel memory is allocated. The defaults
// fit the game's pictures (about 1080 x 810) with a wide margin.
struct PngLimits {
    uint32_t maxWidth = 8192;
    uint32_t maxHeight = 8192;
    // Size of the decoded RGBA pixels (width * height * 4).
    size_t maxDecodedBytes = size_t{256} << 20;
    // Ancillary chunks (text, colour profiles, Exif) that the decoder keeps while it
    // reads; a file that needs more is refused.
    size_t maxMetadataBytes = size_t{8} << 20;
};

// A picture's size as its file's header states it.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
};

class Png {
public:
    // The size the header of `png` declares, without decoding a pixel or allocating for
    // one: lets a caller hold a file to a budget before decoding it. An error when the
    // bytes do not start with a valid PNG header; the rest of the file is not looked at.
    static Result<PngHeader> ReadHeader(std::span<const uint8_t> png);

    // The picture in `png` as 8-bit straight-alpha RGBA, rows top to bottom. Gamma
    // chunks are ignored, so pixel values come out as stored. The whole file up to its
    // end chunk must be present.
    static Result<RgbaImage> Decode(std::span<const uint8_t> png, const PngLimits& limits = {});

    // A PNG file of `image`. An image whose pixels are all opaque is written without an
    // alpha channel (smaller, decodes to the same RGBA). Fails when the size is not
    // positive or `rgba` does not hold width * height * 4 bytes.
    static Result<std::vector<uint8_t>> Encode(const RgbaImage& image);
};

} // namespace vistrel
