#include "game/levels/LevelDataVariable.h"

#include "engine/codec/Base64.h"
#include "game/levels/LevelDataFile.h"

#include <utility>

namespace vistrel {

namespace {

// ---- Keeping the pictures' text -----------------------------------------------------
//
// The pictures are the last two members of the stored form, so a record's text is its
// head (every counter and flag) followed by a tail that only the pictures decide:
//     ,"BaseSpriteBase64":"<base>","DifferenceSpritesBase64":["<patch 1>",...]}
// When the tail of the text written last is exactly what the current pictures would
// give, a save writes the head anew and keeps the tail.

constexpr std::string_view BaseOpening = ",\"BaseSpriteBase64\":\"";
constexpr std::string_view PatchesOpening = "\",\"DifferenceSpritesBase64\":[";
constexpr std::string_view Closing = "]}";
// What the tail is for a record without pictures.
constexpr std::string_view EmptyTail = ",\"BaseSpriteBase64\":\"\",\"DifferenceSpritesBase64\":[]}";

// `stored` starts with `raw`, and `raw` needs no escaping in JSON (printable ASCII, no
// quote or backslash: Base64 always is), so the writer would put it between quotes as
// it is. One pass without early exit over both, so the compiler can vectorize it.
bool StoredAsIs(const char* stored, std::string_view raw)
{
    const auto* a = reinterpret_cast<const unsigned char*>(stored);
    const auto* b = reinterpret_cast<const unsigned char*>(raw.data());
    unsigned char differs = 0;
    unsigned char special = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = b[i];
        differs |= static_cast<unsigned char>(a[i] ^ c);
        special |= static_cast<unsigned char>((c < 0x20) | (c >= 0x80) | (c == '"') | (c == '\\'));
    }
    return (differs | special) == 0;
}

size_t TailSize(const LevelData& record)
{
    size_t size = BaseOpening.size() + record.BaseSpriteBase64.size() + PatchesOpening.size()
        + Closing.size();
    for (const std::string& patch : record.DifferenceSpritesBase64)
        size += patch.size() + 2;
    if (record.DifferenceSpritesBase64.size() > 1)
        size += record.DifferenceSpritesBase64.size() - 1;
    return size;
}

bool TailMatches(std::string_view tail, const LevelData& record)
{
    size_t at = 0;
    auto literal = [&](std::string_view expected) {
        if (tail.substr(at, expected.size()) != expected)
            return false;
        at += expected.size();
        return true;
    };
    auto picture = [&](const std::string& raw) {
        if (tail.size() - at < raw.size() || !StoredAsIs(tail.data() + at, raw))
            return false;
        at += raw.size();
        return true;
    };
    if (!literal(BaseOpening) || !picture(record.BaseSpriteBase64) || !literal(PatchesOpening))
        return false;
    for (size_t index = 0; index < record.DifferenceSpritesBase64.size(); ++index) {
        if ((index > 0 && !literal(",")) || !literal("\"")
            || !picture(record.DifferenceSpritesBase64[index]) || !literal("\""))
            return false;
    }
    return literal(Closing) && at == tail.size();
}

// The record's text up to its pictures: the full form of the record with its pictures
// set aside for a moment, less the empty pictures' tail.
std::string HeadText(LevelData& record)
{
    struct SetAside {
        LevelData& record;
        std::string base;
        std::vector<std::string> patches;
        explicit SetAside(LevelData& r)
            : record(r)
            , base(std::move(r.BaseSpriteBase64))
            , patches(std::move(r.DifferenceSpritesBase64))
        {
            record.BaseSpriteBase64.clear();
            record.DifferenceSpritesBase64.clear();
        }
        ~SetAside()
        {
            record.BaseSpriteBase64 = std::move(base);
            record.DifferenceSpritesBase64 = std::move(patches);
        }
    } aside(record);
    std::string text = ToJson(record);
    text.resize(text.size() - EmptyTail.size());
    return text;
}

} // namespace

void CreateMissingFoundMarkers(LevelData& record)
{
    if (record.FoundMarkers.empty() && record.DiffCount > 0
        && record.DiffCount <= LevelDataFile::MaxDiffCount)
        record.FoundMarkers.assign(static_cast<size_t>(record.DiffCount), false);
}

LevelDataVariable::LevelDataVariable(Dispatcher& dispatcher, std::string key)
    : JsonRecordVariable(dispatcher)
{
    this->key = std::move(key);
}

Result<void> LevelDataVariable::Deserialize()
{
    Result<void> read = JsonRecordVariable::Deserialize();
    if (read && MutableValue())
        CreateMissingFoundMarkers(*MutableValue());
    return read;
}

void LevelDataVariable::Serialize()
{
    _keptPictures = false;
    std::optional<LevelData>& value = MutableValue();
    if (!value) {
        _serialized.clear();
    } else {
        const size_t tailSize = TailSize(*value);
        if (_serialized.size() > tailSize
            && TailMatches(
                std::string_view(_serialized).substr(_serialized.size() - tailSize), *value)) {
            _serialized.replace(0, _serialized.size() - tailSize, HeadText(*value));
            _keptPictures = true;
        } else {
            _serialized = ToJson(*value);
        }
    }
    SetIsDirty(false);
}

Result<void> LevelDataVariable::LoadLevelFile(std::string_view text, std::string_view levelName)
{
    Result<LevelData> parsed = ParseLevelDataFile(text, levelName);
    if (!parsed)
        return Error{parsed.ErrorMessage()};
    // As Serialized_Load does, without reading the text a second time.
    _serialized.assign(text);
    SetValue(std::move(*parsed));
    SetIsDirty(false);
    return {};
}

Result<void> LevelDataVariable::SetBaseSprite(std::span<const uint8_t> png)
{
    if (!HasRecord())
        return Error{key + ": no level record to take a base picture"};
    MutableValue()->BaseSpriteBase64 = Base64::Encode(png);
    return {};
}

Result<std::vector<uint8_t>> LevelDataVariable::GetBaseSprite() const
{
    if (!HasRecord())
        return Error{key + ": no level record, so no base picture"};
    Result<std::vector<uint8_t>> bytes = Base64::Decode(Value()->BaseSpriteBase64);
    if (!bytes)
        return Error{
            "the base picture of level " + Value()->ID + " is not Base64: " + bytes.ErrorMessage()};
    return bytes;
}

Result<void> LevelDataVariable::SetDifferenceSprite(std::span<const uint8_t> png, int index)
{
    if (!HasRecord())
        return Error{key + ": no level record to take a difference picture"};
    std::vector<std::string>& patches = MutableValue()->DifferenceSpritesBase64;
    if (index < 0 || static_cast<size_t>(index) >= patches.size())
        return Error{key + ": no difference picture " + std::to_string(index) + " among "
            + std::to_string(patches.size())};
    patches[static_cast<size_t>(index)] = Base64::Encode(png);
    return {};
}

Result<std::vector<uint8_t>> LevelDataVariable::GetDifferenceSprite(int index) const
{
    if (!HasRecord())
        return Error{key + ": no level record, so no difference picture"};
    const std::vector<std::string>& patches = Value()->DifferenceSpritesBase64;
    if (index < 0 || static_cast<size_t>(index) >= patches.size())
        return Error{"level " + Value()->ID + " has no difference picture " + std::to_string(index)
            + " (it has " + std::to_string(patches.size()) + ")"};
    Result<std::vector<uint8_t>> bytes = Base64::Decode(patches[static_cast<size_t>(index)]);
    if (!bytes)
        return Error{"difference picture " + std::to_string(index) + " of level " + Value()->ID
            + " is not Base64: " + bytes.ErrorMessage()};
    return bytes;
}

void LevelDataVariable::CopyRecordFrom(const LevelDataVariable& other)
{
    if (&other == this)
        return;
    SetValue(other.Value());
    _serialized = other._serialized;
}

void LevelDataVariable::TakeRecordFrom(LevelDataVariable& other)
{
    if (&other == this)
        return;
    SetValue(std::exchange(other.MutableValue(), std::nullopt));
    _serialized = std::exchange(other._serialized, std::string());
    other.SetValue(std::nullopt);
}

} // namespace vistrel
