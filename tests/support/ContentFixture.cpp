/*
 * Builds content folders on disk from generated JSON and small PNGs. The object keeps just the
 * root path; the files themselves are the state, so the writers can be const. WriteLevel makes its
 * data and pictures with the static helpers and passes them through WriteFile. Call WriteCatalog
 * after the files it should cover are written, since it works from the folder as it stands.
 */
#include "support/ContentFixture.h"

#include "engine/codec/Png.h"
#include "engine/io/ContentCatalog.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace vistrel::testing {

ContentFixture::ContentFixture(std::filesystem::path folder)
    : _folder(std::move(folder))
{
    std::filesystem::create_directories(_folder);
}

// Creates missing parent folders and replaces an existing file. The path must be relative: joining
// an absolute one would drop _folder. A failed write ends this function alone, so a caller such as
// WriteLevel carries on with its next file.
void ContentFixture::WriteFile(
    std::string_view relative, const std::vector<std::uint8_t>& bytes) const
{
    std::filesystem::path path = _folder / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void ContentFixture::WriteFile(std::string_view relative, std::string_view text) const
{
    WriteFile(relative, Bytes(text));
}

// LevelData(3, 2) gives the ID "level-3", a DiffCount of 2 and positions (10,5) and (11,5). With
// no differences DiffPos is an empty array.
std::string ContentFixture::LevelData(int asset, int differences)
{
    std::string positions;
    for (int i = 0; i < differences; ++i)
        positions += (i ? "," : "") + std::string("{\"x\":") + std::to_string(10 + i) + ",\"y\":5}";
    return "{\"ID\":\"level-" + std::to_string(asset)
        + "\",\"DiffCount\":" + std::to_string(differences)
        + ",\"DesignSize\":{\"x\":8,\"y\":6},\"DiffPos\":[" + positions + "]}";
}

// The base picture has the 8 by 6 size that LevelData states as DesignSize, and patches are
// numbered from 1. Shades set the pictures apart: for asset 3 the base has shade 3 and its patches
// 101 and 102. The cast wraps, so asset 259 looks like asset 3.
void ContentFixture::WriteLevel(int asset, int differences) const
{
    std::string folder = "Levels/" + std::to_string(asset) + "/";
    WriteFile(folder + "data.json", LevelData(asset, differences));
    WriteFile(folder + "base.png", Picture(8, 6, static_cast<std::uint8_t>(asset)));
    for (int i = 1; i <= differences; ++i)
        WriteFile(folder + "mix_" + std::to_string(i) + ".png",
            Picture(2, 2, static_cast<std::uint8_t>(100 + i)));
}

void ContentFixture::WriteCatalog() const
{
    auto written = ContentCatalog::Write(_folder);
    ASSERT_TRUE(written.Ok()) << written.ErrorMessage();
}

// Shade 3 gives the opaque colour (3, 252, 40). If encoding fails, the test is marked failed and
// the caller gets an empty vector.
std::vector<std::uint8_t> ContentFixture::Picture(int width, int height, std::uint8_t shade)
{
    RgbaImage image(width, height);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = shade;
        image.rgba[i + 1] = static_cast<std::uint8_t>(255 - shade);
        image.rgba[i + 2] = 40;
        image.rgba[i + 3] = 255;
    }
    auto png = Png::Encode(image);
    EXPECT_TRUE(png.Ok()) << png.ErrorMessage();
    return png ? std::move(*png) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> ContentFixture::PictureBomb(std::uint32_t width, std::uint32_t height)
{
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(
        spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_ctx* ctx = context.get();
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = width;
    header.height = height;
    header.bit_depth = 1;
    header.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
    EXPECT_EQ(spng_set_ihdr(ctx, &header), 0);
    // Eight pixels share a byte and each row is rounded up to whole bytes, so 8192 x 8192 takes
    // 1024 * 8192 bytes, or 8 MB. The cast comes before the multiplication by height to keep the
    // product out of 32 bits. Zero bits are black and compress very well.
    std::vector<std::uint8_t> rows(static_cast<size_t>((width + 7) / 8) * height);
    EXPECT_EQ(
        spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    size_t length = 0;
    int error = 0;
    auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    EXPECT_NE(buffer, nullptr) << spng_strerror(error);
    std::vector<std::uint8_t> file(buffer, buffer + length);
    // The encoder hands over ownership of its buffer, so it is freed here after the copy; the
    // context is freed separately by its unique_ptr.
    std::free(buffer);
    return file;
}

std::vector<std::uint8_t> ContentFixture::Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace vistrel::testing
