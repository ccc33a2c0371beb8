#include "game/levels/LevelDataVariable.h"

#include "engine/codec/Base64.h"
#include "game/levels/LevelDataFile.h"

#include <cstring>
#include <utility>

namespace vistrel {

namespace {

// ---- The stored text ----------------------------------------------------------------
//
// Saving the record being played happens after every difference found, and its text is
// mostly the pictures, memory the game has not touched for a while. The record writer
// reads them twice (once to see that they need no escaping, once to copy them); here
// they are checked while they are copied, in one pass, into the buffer of the previous
// text. The result is exactly what ToJson gives: a picture that would need escaping
// (never Base64) sends the record to ToJson instead.
//
// The pictures are the last two members, so the text is a head (the counters and the
// level's data) followed by
//     ,"BaseSpriteBase64":"<base>","DifferenceSpritesBase64":["<patch 1>",...]}

constexpr std::string_view BaseOpening = ",\"BaseSpriteBase64\":\"";
constexpr std::string_view PatchesOpening = "\",\"DifferenceSpritesBase64\":[";
constexpr std::string_view Closing = "]}";
// The same for a record without pictures.
constexpr std::string_view EmptyTail = ",\"BaseSpriteBase64\":\"\",\"DifferenceSpritesBase64\":[]}";

// Copies `size` bytes and tells whether JSON takes them between quotes as they are
// (printable ASCII without quote or backslash, as the record writer decides). No early
// exit, so the compiler can vectorize it.
bool CopyPlain(char* __restrict to, const char* __restrict from, size_t size)
{
    unsigned char special = 0;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        to[i] = static_cast<char>(c);
        special |= static_cast<unsigned char>((c < 0x20) | (c >= 0x80) | (c == '"') | (c == '\\'));
    }
    return special == 0;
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

// The text up to the pictures: the record's JSON with its pictures set aside for the
// moment, less the empty pictures' tail.
std::string HeadText(LevelData& record)
{
    struct SetAside {
        LevelData& record;
        std::string base;
        std::vector<std::string> patches;
        explicit SetAside(LevelData& r)
            : record(r)
            , base(std::exchange(r.BaseSpriteBase64, {}))
            , patches(std::exchange(r.DifferenceSpritesBase64, {}))
        {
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

// Writes the record's text into `text`; false when a picture needs escaping, and then
// `text` holds nothing useful.
bool WriteRecordText(LevelData& record, std::string& text)
{
    const std::string head = HeadText(record);
    const size_t size = head.size() + TailSize(record);
    if (text.capacity() < size) {
        // Growing would copy the old text first; it is about to be overwritten.
        text.clear();
        text.reserve(size);
    }
    text.resize(size);
    char* out = text.data();
    bool plain = true;
    auto put = [&](std::string_view part) {
        std::memcpy(out, part.data(), part.size());
        out += part.size();
    };
    auto picture = [&](const std::string& base64) {
        plain = CopyPlain(out, base64.data(), base64.size()) && plain;
        out += base64.size();
    };
    put(head);
    put(BaseOpening);
    picture(record.BaseSpriteBase64);
    put(PatchesOpening);
    for (size_t index = 0; index < record.DifferenceSpritesBase64.size(); ++index) {
        put(index > 0 ? ",\"" : "\"");
        picture(record.DifferenceSpritesBase64[index]);
        put("\"");
    }
    put(Closing);
    return plain;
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
    std::optional<LevelData>& value = MutableValue();
    if (!value)
        _serialized.clear();
    else if (!WriteRecordText(*value, _serialized))
        _serialized = ToJson(*value);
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
    Result<DecodedBytes> bytes = Base64::Decode(Value()->BaseSpriteBase64);
    if (!bytes)
        return Error{
            "the base picture of level " + Value()->ID + " is not Base64: " + bytes.ErrorMessage()};
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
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
    Result<DecodedBytes> bytes = Base64::Decode(patches[static_cast<size_t>(index)]);
    if (!bytes)
        return Error{"difference picture " + std::to_string(index) + " of level " + Value()->ID
            + " is not Base64: " + bytes.ErrorMessage()};
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

void LevelDataVariable::CopyRecordFrom(const LevelDataVariable& other)
{
    if (&other != this)
        SetValue(other.Value());
}

void LevelDataVariable::TakeRecordFrom(LevelDataVariable& other)
{
    if (&other == this)
        return;
    SetValue(std::exchange(other.MutableValue(), std::nullopt));
    other.SetValue(std::nullopt);
}

} // namespace vistrel
