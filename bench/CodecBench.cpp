// The codecs on the sizes the game meets: a level picture (1080 x 810 PNG), 2 MB of
// Base64 and a ~2 MB stored level record. Each group has a memcpy of the same number of
// bytes as its reference, so the ratio to raw memory speed can be read off one run.
// A shipped level's own pictures (its base, then all its patches; build/<type>/assets/
// content/Levels/1) are decoded the way a level load decodes them, beside raw libspng
// on the same bytes, so the cost of the game's checks reads off as a ratio.

#include "engine/codec/Base64.h"
#include "engine/codec/JsonRecord.h"
#include "engine/codec/Png.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/io/ContentStore.h"
#include "engine/io/HttpClient.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

using namespace vistrel;

namespace {

constexpr size_t Base64Bytes = size_t{2} << 20;

// A smooth picture with a few flat shapes and soft edges, compressing the way drawn
// level art does (noise would not).
RgbaImage LevelPicture()
{
    constexpr int Width = 1080;
    constexpr int Height = 810;
    RgbaImage image{Width, Height, std::vector<uint8_t>(size_t(Width) * Height * 4)};
    struct Disc {
        float x, y, radius;
        uint8_t r, g, b;
    };
    const Disc discs[] = {{200, 300, 120, 230, 80, 60}, {640, 420, 200, 60, 160, 90},
        {900, 150, 90, 250, 220, 70}, {420, 650, 140, 80, 90, 200}};
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            float r = 90 + 100.0f * x / Width;
            float g = 150 + 60.0f * y / Height;
            float b = 230 - 80.0f * y / Height;
            for (const Disc& disc : discs) {
                const float distance = std::hypot(x - disc.x, y - disc.y);
                const float cover = std::clamp(disc.radius - distance, 0.0f, 1.5f) / 1.5f;
                r += (disc.r - r) * cover;
                g += (disc.g - g) * cover;
                b += (disc.b - b) * cover;
            }
            if (x > 100 && x < 300 && y > 600 && y < 760) {
                r = 120, g = 80, b = 40;
            }
            uint8_t* pixel = &image.rgba[(size_t(y) * Width + x) * 4];
            pixel[0] = static_cast<uint8_t>(r);
            pixel[1] = static_cast<uint8_t>(g);
            pixel[2] = static_cast<uint8_t>(b);
            pixel[3] = 255;
        }
    }
    return image;
}

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

void Memcpy(benchmark::State& state, size_t size)
{
    std::vector<uint8_t> from(size, 1);
    std::vector<uint8_t> to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// ---- PNG --------------------------------------------------------------------------

void PngDecodeLevelPicture(benchmark::State& state)
{
    const std::vector<uint8_t> png = *Png::Encode(LevelPicture());
    size_t decoded = 0;
    for (auto _ : state) {
        Result<RgbaImage> image = Png::Decode(png);
        decoded = image->rgba.size();
        benchmark::DoNotOptimize(image->rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decoded));
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(PngDecodeLevelPicture)->Unit(benchmark::kMillisecond);

void PngReferenceMemcpy(benchmark::State& state)
{
    Memcpy(state, size_t(1080) * 810 * 4);
}
BENCHMARK(PngReferenceMemcpy)->Unit(benchmark::kMillisecond);

void PngEncodeLevelPicture(benchmark::State& state)
{
    const RgbaImage picture = LevelPicture();
    for (auto _ : state) {
        Result<std::vector<uint8_t>> png = Png::Encode(picture);
        benchmark::DoNotOptimize(png->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.rgba.size()));
}
BENCHMARK(PngEncodeLevelPicture)->Unit(benchmark::kMillisecond);

// ---- A shipped level's pictures --------------------------------------------------

const std::filesystem::path ShippedContent
    = std::filesystem::path(VISTREL_BINARY_DIR) / "assets" / "content";
constexpr int ShippedLevel = 1;

struct ShippedPicture {
    std::string address; // as the level load asks the content store for it
    std::vector<uint8_t> png;
};

// Arg 0: the base picture; 1: every patch of the level, in one iteration.
std::vector<ShippedPicture> ShippedPictures(bool patches)
{
    const std::filesystem::path folder = ShippedContent / "Levels" / std::to_string(ShippedLevel);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            const std::string stem = file.path().stem().string();
            const bool wanted = patches ? stem.starts_with("mix_") : stem == "base";
            if (wanted && file.path().extension() == ".png")
                files.push_back(file.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<ShippedPicture> pictures;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        pictures.push_back({"Levels/" + std::to_string(ShippedLevel) + "/atlas.spriteatlas["
                + file.stem().string() + "]",
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }
    return pictures;
}

// False (the run is marked failed) when the build drew no level pictures.
bool HavePictures(benchmark::State& state, const std::vector<ShippedPicture>& pictures)
{
    if (!pictures.empty())
        return true;
    state.SkipWithError(("no shipped level pictures under " + ShippedContent.string()).c_str());
    return false;
}

void CountPictures(benchmark::State& state, const std::vector<ShippedPicture>& pictures,
    size_t decodedPerIteration)
{
    size_t pngBytes = 0;
    for (const ShippedPicture& picture : pictures)
        pngBytes += picture.png.size();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decodedPerIteration));
    state.counters["pictures"] = double(pictures.size());
    state.counters["png_bytes"] = double(pngBytes);
}

// Decodes every picture of the set chosen by Arg 0 each iteration; `decode` gives the
// number of pixel bytes it made.
template <typename Decode> void DecodeShippedPictures(benchmark::State& state, Decode decode)
{
    const std::vector<ShippedPicture> pictures = ShippedPictures(state.range(0) != 0);
    if (!HavePictures(state, pictures))
        return;
    size_t decoded = 0;
    for (auto _ : state) {
        decoded = 0;
        for (const ShippedPicture& picture : pictures) {
            Result<size_t> bytes = decode(picture);
            if (!bytes) {
                state.SkipWithError(bytes.ErrorMessage().c_str());
                return;
            }
            decoded += *bytes;
        }
    }
    CountPictures(state, pictures, decoded);
}

Result<size_t> PixelBytes(const Result<RgbaImage>& image)
{
    if (!image)
        return Error{image.ErrorMessage()};
    benchmark::DoNotOptimize(image->rgba.data());
    return image->rgba.size();
}

// The decode a shipped level's load runs on the bytes it read: Png::Decode within the
// content store's limits (the defaults, as the game sets none).
void PngDecodeShippedLevel(benchmark::State& state)
{
    DecodeShippedPictures(state, [](const ShippedPicture& picture) {
        return PixelBytes(Png::Decode(picture.png, ContentStoreSettings{}.imageLimits));
    });
}

// Raw libspng on the same bytes: one context per picture, straight to RGBA8 with the
// transparency chunk applied (as the game asks), into a fresh buffer, no other checks.
void PngReferenceLibspngShippedLevel(benchmark::State& state)
{
    DecodeShippedPictures(state, [](const ShippedPicture& picture) -> Result<size_t> {
        spng_ctx* ctx = spng_ctx_new(0);
        size_t size = 0;
        int code = spng_set_png_buffer(ctx, picture.png.data(), picture.png.size());
        if (code == 0)
            code = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        std::vector<uint8_t> rgba(size);
        if (code == 0)
            code = spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        spng_ctx_free(ctx);
        if (code != 0)
            return Error{spng_strerror(code)};
        benchmark::DoNotOptimize(rgba.data());
        return rgba.size();
    });
}

// The whole built-in load of each picture by its address: the catalog lookup, reading
// the file and the decode above (what a shipped level's load costs besides its frames).
void PngLoadShippedLevelFromContentStore(benchmark::State& state)
{
    ManualClock clock;
    Scheduler scheduler{clock};
    HttpClient http;
    ContentStore content{http, scheduler, ContentStoreSettings{ShippedContent, "", {}, {}, {}}};
    DecodeShippedPictures(state, [&](const ShippedPicture& picture) {
        return PixelBytes(content.LoadBuiltIn<RgbaImage>(picture.address));
    });
}

BENCHMARK(PngDecodeShippedLevel)->ArgName("patches")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PngReferenceLibspngShippedLevel)
    ->ArgName("patches")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PngLoadShippedLevelFromContentStore)
    ->ArgName("patches")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// ---- Base64 -----------------------------------------------------------------------

void Base64Encode2MB(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = RandomBytes(Base64Bytes, 1);
    for (auto _ : state) {
        std::string text = Base64::Encode(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(Base64Encode2MB)->Unit(benchmark::kMicrosecond);

void Base64Decode2MB(benchmark::State& state)
{
    const std::string text = Base64::Encode(RandomBytes(Base64Bytes, 2));
    for (auto _ : state) {
        Result<DecodedBytes> bytes = Base64::Decode(text);
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Base64Bytes));
}
BENCHMARK(Base64Decode2MB)->Unit(benchmark::kMicrosecond);

// OpenSSL's own block decoder on the same text, with no checks: the game's decode keeps
// its strict checks and should cost no more than this.
void Base64ReferenceOpenSslDecodeBlock2MB(benchmark::State& state)
{
    const std::string text = Base64::Encode(RandomBytes(Base64Bytes, 2));
    for (auto _ : state) {
        // A fresh buffer each time, as a decode that hands its bytes on needs.
        std::vector<uint8_t> bytes(text.size() / 4 * 3);
        const int written = EVP_DecodeBlock(bytes.data(),
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Base64Bytes));
}
BENCHMARK(Base64ReferenceOpenSslDecodeBlock2MB)->Unit(benchmark::kMicrosecond);

// Both decodes in turn on the same text, so a loaded machine slows them alike: the
// counter "vs_EVP_DecodeBlock" is the game's time over OpenSSL's (at most 1 is the goal).
void Base64DecodeBesideOpenSslDecodeBlock2MB(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string text = Base64::Encode(RandomBytes(Base64Bytes, 3));
    auto game = [&] {
        Result<DecodedBytes> bytes = Base64::Decode(text);
        benchmark::DoNotOptimize(bytes->data());
    };
    auto openssl = [&] {
        std::vector<uint8_t> bytes(text.size() / 4 * 3);
        const int written = EVP_DecodeBlock(bytes.data(),
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(bytes.data());
    };
    auto timed = [](const auto& decode) {
        const Clock::time_point start = Clock::now();
        decode();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    std::vector<double> ours, reference;
    bool gameFirst = true;
    for (auto _ : state) {
        // Taking turns at going first, so neither gains from the other's warm caches.
        if (gameFirst) {
            ours.push_back(timed(game));
            reference.push_back(timed(openssl));
        } else {
            reference.push_back(timed(openssl));
            ours.push_back(timed(game));
        }
        gameFirst = !gameFirst;
    }
    auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    state.counters["game_us"] = median(ours);
    state.counters["EVP_DecodeBlock_us"] = median(reference);
    state.counters["vs_EVP_DecodeBlock"] = median(ours) / median(reference);
}
BENCHMARK(Base64DecodeBesideOpenSslDecodeBlock2MB)->Unit(benchmark::kMicrosecond);

void Base64ReferenceMemcpy2MB(benchmark::State& state)
{
    Memcpy(state, Base64Bytes);
}
BENCHMARK(Base64ReferenceMemcpy2MB)->Unit(benchmark::kMicrosecond);

// ---- JSON records -----------------------------------------------------------------

// Shaped like a stored level record: a few numbers and the pictures as Base64.
struct PictureRecord {
    int levelID = 0;
    Vector2 DesignSize;
    std::vector<std::string> Pictures;
    VISTREL_JSON_FIELDS(levelID, DesignSize, Pictures)
};

PictureRecord TwoMegabyteRecord()
{
    PictureRecord record{1234, {1080, 810}, {}};
    // A base picture and seven patches, 1.5 MB of PNG bytes in all.
    record.Pictures.push_back(Base64::Encode(RandomBytes(900000, 3)));
    for (uint32_t i = 0; i < 7; ++i) {
        record.Pictures.push_back(Base64::Encode(RandomBytes(86000, 10 + i)));
    }
    return record;
}

void JsonWriteRecord(benchmark::State& state)
{
    const PictureRecord record = TwoMegabyteRecord();
    size_t size = 0;
    for (auto _ : state) {
        std::string text = ToJson(record);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["text_bytes"] = double(size);
}
BENCHMARK(JsonWriteRecord)->Unit(benchmark::kMicrosecond);

// The same text through nlohmann's ordered_json, for comparison with the direct writer.
void JsonWriteRecordWithNlohmann(benchmark::State& state)
{
    const PictureRecord record = TwoMegabyteRecord();
    size_t size = 0;
    for (auto _ : state) {
        nlohmann::ordered_json json;
        json["levelID"] = record.levelID;
        json["DesignSize"] = {{"x", record.DesignSize.x}, {"y", record.DesignSize.y}};
        json["Pictures"] = record.Pictures;
        std::string text = json.dump();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(JsonWriteRecordWithNlohmann)->Unit(benchmark::kMicrosecond);

void JsonReadRecord(benchmark::State& state)
{
    const std::string text = ToJson(TwoMegabyteRecord());
    for (auto _ : state) {
        Result<std::optional<PictureRecord>> record = FromJson<PictureRecord>(text);
        benchmark::DoNotOptimize((*record)->Pictures.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(JsonReadRecord)->Unit(benchmark::kMicrosecond);

void JsonReferenceMemcpy(benchmark::State& state)
{
    Memcpy(state, ToJson(TwoMegabyteRecord()).size());
}
BENCHMARK(JsonReferenceMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace
