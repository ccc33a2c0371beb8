/*
 * Both directions hold the whole file in memory, between the disk stream and the codec.
 */
#include "engine/render/PngFile.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace vistrel {

Result<RgbaImage> ReadPngFile(const std::string& path, const PngLimits& limits)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error{path + ": cannot open the file"};
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return Error{path + ": cannot read the file"};
    Result<RgbaImage> image = Png::Decode(bytes, limits);
    if (!image)
        return Error{path + ": " + image.ErrorMessage()};
    return image;
}

Result<void> WritePngFile(const std::string& path, const RgbaImage& image)
{
    // Encoded before the file is opened, since opening truncates it: a failed encode leaves an
    // existing file untouched.
    Result<std::vector<uint8_t>> png = Png::Encode(image);
    if (!png)
        return Error{path + ": " + png.ErrorMessage()};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(
        reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Closing flushes buffered bytes, so the check below also catches a late write failure, as
    // well as a failed open.
    file.close();
    if (!file)
        return Error{path + ": cannot write the file"};
    return {};
}

} // namespace vistrel
