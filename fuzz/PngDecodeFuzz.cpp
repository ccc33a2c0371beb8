// Feeds arbitrary bytes to the PNG decoder. Whatever it accepts must have the pixel
// count its header claims and survive an encode/decode round trip unchanged.
//
// Most mutations of a PNG break a chunk checksum and are refused at once; when the
// first input byte is odd the harness rewrites every chunk's checksum first, so the
// fuzzer also reaches the chunk parsers and the decompressor behind them. The seeds
// include real level pictures, and PngDecodeFuzz.options lets inputs grow to their size.

#include "engine/codec/Png.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vistrel;

namespace {

void RepairChecksums(std::vector<uint8_t>& png)
{
    size_t offset = 8;
    while (offset + 12 <= png.size()) {
        const uint32_t length = uint32_t{png[offset]} << 24 | uint32_t{png[offset + 1]} << 16
            | uint32_t{png[offset + 2]} << 8 | uint32_t{png[offset + 3]};
        if (length > png.size() - offset - 12) {
            return;
        }
        const uLong crc = crc32(0, png.data() + offset + 4, length + 4);
        uint8_t* stored = png.data() + offset + 8 + length;
        stored[0] = static_cast<uint8_t>(crc >> 24);
        stored[1] = static_cast<uint8_t>(crc >> 16);
        stored[2] = static_cast<uint8_t>(crc >> 8);
        stored[3] = static_cast<uint8_t>(crc);
        offset += size_t{length} + 12;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::vector<uint8_t> png(data + 1, data + size);
    if (data[0] & 1) {
        RepairChecksums(png);
    }
    // Room for every real level picture (a base picture is about 1080 x 810), yet far
    // below the decoder's own limits so a bomb costs a fraction of a second; the limit
    // checks themselves are part of the test.
    const PngLimits limits{
        .maxWidth = 4096, .maxHeight = 4096, .maxDecodedBytes = size_t{64} << 20};
    Result<RgbaImage> image = Png::Decode(png, limits);
    if (!image) {
        if (image.ErrorMessage().empty()) {
            std::abort();
        }
        return 0;
    }
    if (image->width <= 0 || image->height <= 0
        || image->rgba.size() != size_t(image->width) * size_t(image->height) * 4) {
        std::abort();
    }
    Result<std::vector<uint8_t>> encoded = Png::Encode(*image);
    if (!encoded) {
        std::abort();
    }
    Result<RgbaImage> again = Png::Decode(*encoded, limits);
    if (!again || !(*again == *image)) {
        std::abort();
    }
    return 0;
}
