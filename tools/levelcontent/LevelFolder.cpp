/*
 * Converts a level between its in-memory form and a folder holding a base picture, numbered patch
 * pictures and a JSON data file. In memory a patch has a top-left corner in picture pixels, while
 * the data file stores centres in design units. Write derives the data through Level::Data, so the
 * count and positions follow from the patches. Read goes the other way: it parses the data first,
 * then uses the base picture's size to turn centres back into corners. Both stop at the first
 * failure.
 */
#include "tools/levelcontent/LevelFolder.h"

#include "engine/codec/Png.h"
#include "tools/levelcontent/Files.h"
#include "tools/levelcontent/ImageOps.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <system_error>

namespace vistrel::content {

namespace {

// Presence is tested before the members are accessed, since indexing a const JSON object with an
// absent key is undefined. Extra members are ignored.
std::optional<Point> ReadPoint(const nlohmann::json& value)
{
    if (!value.is_object() || !value.contains("x") || !value.contains("y")
        || !value["x"].is_number() || !value["y"].is_number()) {
        return std::nullopt;
    }
    return Point{value["x"].get<double>(), value["y"].get<double>()};
}

// Empty text counts as blank too, because the search then finds no character either.
bool Blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

std::string DataFile::ToJson() const
{
    // The ordered variant keeps the keys in the order they are added; the plain json type would
    // sort them.
    nlohmann::ordered_json json;
    json["ID"] = id;
    json["DiffCount"] = diffCount;
    json["DesignSize"] = {{"x", designSize.x}, {"y", designSize.y}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Point& position : positions) {
        list.push_back({{"x", position.x}, {"y", position.y}});
    }
    json["DiffPos"] = std::move(list);
    return json.dump(2) + "\n";
}

// Checks each field before converting it, so a wrong type gives a message instead of an exception.
// Callers rely on the result: diffCount is from 1 to 1000, both design sides are positive, and
// there are exactly diffCount positions.
Result<DataFile> DataFile::Parse(const std::string& text)
{
    // With the last argument false, malformed text yields a discarded value instead of throwing.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return Error{"data.json is not valid JSON"};
    }
    if (!json.is_object()) {
        return Error{"data.json is not a JSON object"};
    }
    DataFile data;
    if (!json.contains("ID") || !json["ID"].is_string() || Blank(json["ID"].get<std::string>())) {
        return Error{"data.json: ID must be a non-blank string"};
    }
    data.id = json["ID"].get<std::string>();
    // The range is tested as long long before the value is narrowed to int. A number written as
    // 5.0 is refused, as the parser stores it as floating point.
    if (!json.contains("DiffCount") || !json["DiffCount"].is_number_integer()
        || json["DiffCount"].get<long long>() < 1 || json["DiffCount"].get<long long>() > 1000) {
        return Error{"data.json: DiffCount must be a whole number from 1 to 1000"};
    }
    data.diffCount = json["DiffCount"].get<int>();
    std::optional<Point> size
        = json.contains("DesignSize") ? ReadPoint(json["DesignSize"]) : std::nullopt;
    if (!size || !(size->x > 0) || !(size->y > 0)) {
        return Error{"data.json: DesignSize must be {\"x\": width, \"y\": height}, both positive"};
    }
    data.designSize = *size;
    if (!json.contains("DiffPos") || !json["DiffPos"].is_array()) {
        return Error{"data.json: DiffPos must be an array of {\"x\", \"y\"} positions"};
    }
    const nlohmann::json& list = json["DiffPos"];
    // This match lets callers index positions by any number below diffCount.
    if (list.size() != static_cast<size_t>(data.diffCount)) {
        return Error{"data.json: DiffPos has " + std::to_string(list.size())
            + " positions but DiffCount is " + std::to_string(data.diffCount)};
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::optional<Point> position = ReadPoint(list[i]);
        if (!position) {
            return Error{"data.json: DiffPos[" + std::to_string(i)
                + "] must be {\"x\": number, \"y\": number}"};
        }
        data.positions.push_back(*position);
    }
    return data;
}

DataFile Level::Data() const
{
    DataFile data;
    data.id = id;
    data.diffCount = static_cast<int>(patches.size());
    // The base picture's pixel size serves as the design size, so one design unit is one picture
    // pixel in what Write produces.
    data.designSize = {static_cast<double>(base.width), static_cast<double>(base.height)};
    for (const LevelPatch& patch : patches) {
        data.positions.push_back({patch.Place().CentreX(), patch.Place().CentreY()});
    }
    return data;
}

RgbaImage Level::Modified() const
{
    // Works on a copy, leaving the base untouched. Patches are blended in list order, so where two
    // overlap the later one lies on top.
    RgbaImage picture = base;
    for (const LevelPatch& patch : patches) {
        ImageOps::Blend(picture, patch.picture, patch.x, patch.y);
    }
    return picture;
}

// Indexes count from 0 but names from 1, so index 0 is mix_1.png. Write, Read and LevelCheck all
// go through this function, which keeps the numbering the same.
std::string LevelFolder::PatchFileName(int index)
{
    return "mix_" + std::to_string(index + 1) + ".png";
}

Result<void> LevelFolder::Write(const std::filesystem::path& folder, const Level& level)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Error{folder.string() + ": cannot create folder (" + error.message() + ")"};
    }
    // Encoding comes before writing, so a picture that cannot be encoded leaves its existing file
    // as it was.
    Result<std::vector<uint8_t>> base = Png::Encode(level.base);
    if (!base) {
        return Error{"base picture: " + base.ErrorMessage()};
    }
    if (Result<void> written = Files::Write(folder / BaseFileName, *base); !written) {
        return written;
    }
    for (size_t i = 0; i < level.patches.size(); ++i) {
        Result<std::vector<uint8_t>> patch = Png::Encode(level.patches[i].picture);
        if (!patch) {
            return Error{"patch " + std::to_string(i + 1) + ": " + patch.ErrorMessage()};
        }
        if (Result<void> written
            = Files::Write(folder / PatchFileName(static_cast<int>(i)), *patch);
            !written) {
            return written;
        }
    }
    // Removes patches left by an earlier, longer level, stopping at the first absent number.
    // Writing 5 patches over a level of 7 deletes mix_6.png and mix_7.png and ends at mix_8.png.
    for (int stale = static_cast<int>(level.patches.size());
         std::filesystem::exists(folder / PatchFileName(stale), error); ++stale) {
        std::filesystem::remove(folder / PatchFileName(stale), error);
    }
    // The data file goes last: a folder with a data file has all its pictures.
    return Files::WriteText(folder / DataFileName, level.Data().ToJson());
}

// The design size is not carried into the Level: positions become picture pixels here, and Data()
// later takes the design size from the base picture.
Result<Level> LevelFolder::Read(const std::filesystem::path& folder)
{
    Result<std::string> text = Files::ReadText(folder / DataFileName);
    if (!text) {
        return Error{text.ErrorMessage()};
    }
    Result<DataFile> data = DataFile::Parse(*text);
    if (!data) {
        return Error{(folder / DataFileName).string() + ": " + data.ErrorMessage()};
    }
    Level level;
    level.id = data->id;
    Result<std::vector<uint8_t>> baseBytes = Files::Read(folder / BaseFileName);
    if (!baseBytes) {
        return Error{baseBytes.ErrorMessage()};
    }
    Result<RgbaImage> base = Png::Decode(*baseBytes);
    if (!base) {
        return Error{(folder / BaseFileName).string() + ": " + base.ErrorMessage()};
    }
    level.base = std::move(*base);
    // Parse has ensured positive divisors, and as they are doubles the division keeps its
    // fraction. Each axis has its own scale.
    const double scaleX = level.base.width / data->designSize.x;
    const double scaleY = level.base.height / data->designSize.y;
    for (int i = 0; i < data->diffCount; ++i) {
        const std::filesystem::path path = folder / PatchFileName(i);
        Result<std::vector<uint8_t>> bytes = Files::Read(path);
        if (!bytes) {
            return Error{bytes.ErrorMessage()};
        }
        Result<RgbaImage> picture = Png::Decode(*bytes);
        if (!picture) {
            return Error{path.string() + ": " + picture.ErrorMessage()};
        }
        LevelPatch patch;
        const Point centre = data->positions[static_cast<size_t>(i)];
        // Goes from centre to corner: at scale 1, a centre of 12.5 and a picture 5 wide give x =
        // 10. Both corners must be computed before the picture is moved into the patch below.
        patch.x = static_cast<int>(std::lround(centre.x * scaleX - picture->width / 2.0));
        patch.y = static_cast<int>(std::lround(centre.y * scaleY - picture->height / 2.0));
        patch.picture = std::move(*picture);
        level.patches.push_back(std::move(patch));
    }
    return level;
}

} // namespace vistrel::content
