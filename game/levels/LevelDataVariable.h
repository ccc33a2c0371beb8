#pragma once
// A persistent level record: a batch slot or the level being played, stored as the
// record's JSON with its pictures, so one stored value is a whole level that plays
// without the network. Unlike other record variables it applies no default when
// enabled: with nothing stored it holds no record until one is assigned.
//
//     slot.LoadLevelFile(text, "21");           // refused, leaving the slot alone, if bad
//     slot.SetBaseSprite(pngBytes);
//     slot.ForceSerialize();                    // saved at the end of the frame

#include "engine/core/Result.h"
#include "framework/variables/JsonRecordVariable.h"
#include "game/levels/LevelData.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

class LevelDataVariable : public JsonRecordVariable<LevelData> {
public:
    LevelDataVariable(Dispatcher& dispatcher, std::string key);

    bool HasRecord() const { return Value().has_value(); }

    // The variable keeps whatever it was given or loaded: no default on enable.
    void OnEnable() override { }
    // Reads the stored text, then gives a record without found flags DiffCount
    // unfound ones.
    Result<void> Deserialize() override;
    // The record's JSON, written faster than the generic record writer for a record
    // that is mostly its pictures; the text is the same, byte for byte.
    void Serialize() override;

    // A level's data file, checked first (ParseLevelDataFile): a bad file is refused
    // with an error naming the level, and the record held so far stays as it was.
    // Otherwise the file is taken as this variable's stored text, clean, notifying.
    Result<void> LoadLevelFile(std::string_view text, std::string_view levelName);

    // The record's pictures as PNG file bytes. Setting needs a record (and, for a
    // patch, DifferenceSpritesBase64 already sized to DiffCount); it changes the record
    // in place, so mark it for saving afterwards. Reading fails when the text is not
    // Base64.
    Result<void> SetBaseSprite(std::span<const uint8_t> png);
    Result<std::vector<uint8_t>> GetBaseSprite() const;
    Result<void> SetDifferenceSprite(std::span<const uint8_t> png, int index);
    Result<std::vector<uint8_t>> GetDifferenceSprite(int index) const;

    // Moves the record of `other` here without copying its pictures (the window of
    // batch slots sliding forward), leaving `other` holding no record. Both change
    // through SetValue: dirty, notified next frame.
    void TakeRecordFrom(LevelDataVariable& other);
    // The current level taking a slot's record: a copy, through SetValue.
    void CopyRecordFrom(const LevelDataVariable& other);
};

// Gives a record that has no found flags one unfound flag per difference.
void CreateMissingFoundMarkers(LevelData& record);

} // namespace vistrel
