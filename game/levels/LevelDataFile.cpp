/*
 * Turns the text of a level's data file into a checked record, or into an error that begins with
 * the level's name. ParseLevelDataFile reads the text twice, first as a bare document to see which
 * members are present, then as a record. The rules on values sit in Problem, which CheckLevelData
 * also applies to a record already held, so the two paths refuse the same values.
 */
#include "game/levels/LevelDataFile.h"

#include "engine/codec/JsonDocument.h"
#include "engine/codec/JsonRecord.h"
#include "game/levels/LevelChecks.h"
#include "game/levels/LevelDataVariable.h"

#include <string>

namespace vistrel {

namespace {

// The problem with the file's contents, or nothing.
std::string Problem(const LevelData& level)
{
    if (level.ID.empty())
        return "has no ID";
    if (IsBlank(level.ID))
        return "has a blank ID";
    if (level.DiffCount < 1)
        return "has DiffCount " + std::to_string(level.DiffCount)
            + "; a level has at least one difference";
    if (level.DiffCount > LevelDataFile::MaxDiffCount)
        return "has DiffCount " + std::to_string(level.DiffCount) + ", above the limit of "
            + std::to_string(LevelDataFile::MaxDiffCount);
    // DiffCount is within 1 to MaxDiffCount by now; a negative one would turn into a huge size
    // here.
    const size_t count = static_cast<size_t>(level.DiffCount);
    if (level.DiffPos.size() != count)
        return "has DiffCount " + std::to_string(count) + " but "
            + std::to_string(level.DiffPos.size()) + " DiffPos entries";
    // An empty list passes, because ParseLevelDataFile creates the flags after this check. With
    // DiffCount 5, lists of 0 or 5 flags pass and one of 4 is refused.
    if (!level.FoundMarkers.empty() && level.FoundMarkers.size() != count)
        return "has DiffCount " + std::to_string(count) + " but "
            + std::to_string(level.FoundMarkers.size()) + " FoundMarkers entries";
    if (!level.DifferenceSpritesBase64.empty() && level.DifferenceSpritesBase64.size() != count)
        return "has DiffCount " + std::to_string(count) + " but "
            + std::to_string(level.DifferenceSpritesBase64.size())
            + " DifferenceSpritesBase64 entries";
    return LevelChecks::CanvasProblem(level.DesignSize, level.DiffPos);
}

} // namespace

Result<LevelData> ParseLevelDataFile(std::string_view text, std::string_view levelName)
{
    const std::string where = "level " + std::string(levelName) + ": data.json ";
    {
        // Which members are there at all: the record reader gives absent ones defaults.
        JsonDocument document;
        Result<JsonValue> root = document.Parse(text);
        if (!root)
            return Error{where + "is not valid JSON (" + root.ErrorMessage() + ")"};
        if (root->GetType() != JsonValue::Type::Object)
            return Error{
                where + "is not a JSON object but " + JsonValue::Describe(root->GetType())};
        // An absent DiffCount would read as 0 and be refused for its value; testing for presence
        // first names the real cause.
        for (const char* required : {"DiffCount", "DesignSize", "DiffPos"}) {
            if (!root->Member(required))
                return Error{where + "lacks " + required};
        }
    }
    Result<std::optional<LevelData>> read = FromJson<LevelData>(text);
    if (!read)
        return Error{where + "cannot be read: " + read.ErrorMessage()};
    LevelData level = std::move(**read);
    if (std::string problem = Problem(level); !problem.empty())
        return Error{where + problem};
    // Runs after Problem has bounded DiffCount, so the record leaves with exactly one flag per
    // difference.
    CreateMissingFoundMarkers(level);
    return level;
}

Result<void> CheckLevelData(const LevelData& record, std::string_view levelName)
{
    if (std::string problem = Problem(record); !problem.empty())
        return Error{"level " + std::string(levelName) + ": the stored record " + problem};
    return {};
}

} // namespace vistrel
