/*
 * Both directions hold the whole file in memory, and each step runs only if the one before it
 * succeeded.
 */
#include "engine/render/PngFile.h"

#include "engine/io/RegularFile.h"

#include <fstream>
#include <vector>

namespace vistrel {

Result<RgbaImage> ReadPngFile(const std::string& path, const PngLimits& limits)
{
    Result<std::vector<uint8_t>> bytes = RegularFile::ReadBytes(path, MaxPngFileBytes);
    if (!bytes)
        return Error{bytes.ErrorMessage()};
    Result<RgbaImage> image = Png::Decode(*bytes, limits);
    if (!image)
        return Error{path + ": " + image.ErrorMessage()};
    return image;
}

Result<void> WritePngFile(const std::string& path, const RgbaImage& image)
{
    // Encoded before the file is opened, since opening truncates it: a picture that fails to
    // encode leaves an existing file untouched.
    Result<std::vector<uint8_t>> png = Png::Encode(image);
    if (!png)
        return Error{path + ": " + png.ErrorMessage()};
    if (Result<void> usable = RegularFile::CheckWritable(path); !usable)
        return Error{usable.ErrorMessage()};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(
        reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Closing flushes what is still buffered, so a full disk, like a failed open or write, shows
    // in the stream state tested next.
    file.close();
    if (!file)
        return Error{path + ": cannot write the file"};
    return {};
}

} // namespace vistrel
