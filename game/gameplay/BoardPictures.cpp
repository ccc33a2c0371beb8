/*
 * Turns the current level record's base64 pictures into textured sprites and keeps them until the
 * record's ID changes. LevelImage and GetLevelDifference both go through Refresh, so the first
 * request after a level change does all the decoding. A picture that can't be decoded or textured
 * becomes an empty sprite with a warning, and the others still load.
 */
#include "game/gameplay/BoardPictures.h"

#include "framework/logging/ChannelLogger.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelPicture.h"

namespace vistrel {

namespace {

Sprite MakeSprite(TextureFactory& textures, std::string_view base64, LevelPictureKind kind,
    const std::string& name)
{
    Result<LevelPicture> picture = DecodeLevelPicture(base64, kind);
    if (!picture) {
        VistrelLogger::Warn("Level picture " + name + " unreadable: " + picture.ErrorMessage());
        return {};
    }
    return LevelPictureSprite(textures, *picture, name);
}

} // namespace

Sprite LevelPictureSprite(
    TextureFactory& textures, const LevelPicture& picture, const std::string& name)
{
    Result<TexturePtr> texture = textures.CreateTexture(picture.pixels, name);
    if (!texture) {
        VistrelLogger::Warn("Level picture " + name + " not made: " + texture.ErrorMessage());
        return {};
    }
    Sprite sprite;
    sprite.texture = *texture;
    sprite.filter = picture.filter;
    return sprite;
}

Sprite LevelPictureSprite(TextureFactory& textures,
    const Result<std::shared_ptr<const LevelPicture>>& picture, const std::string& name)
{
    // Two cases end here: a failed Result, which carries an error message, and a successful one
    // holding a null pointer, which has none.
    if (!picture || !*picture) {
        VistrelLogger::Warn("Level picture " + name
            + " missing: " + (picture ? std::string("none loaded") : picture.ErrorMessage()));
        return {};
    }
    return LevelPictureSprite(textures, **picture, name);
}

RecordPictures::RecordPictures(LevelManager& levelManager, TextureFactory& textures)
    : _levelManager(levelManager)
    , _textures(textures)
{
}

void RecordPictures::Refresh()
{
    const auto& record = _levelManager.currentLevelData.Value();
    // An invalid base counts as not loaded, so the next request decodes the same level again.
    if (!record || (record->ID == _loadedID && _base.Valid()))
        return;
    _loadedID = record->ID;
    // The last level's textures go first, so the two levels' are never held at once.
    _base = {};
    _patches.clear();
    _base = MakeSprite(_textures, record->BaseSpriteBase64, LevelPictureKind::Base, "base");
    // A failed patch still takes its slot as an empty sprite, so index i stays difference id i.
    // Names count from one: index 0 is mix_1.
    for (size_t i = 0; i < record->DifferenceSpritesBase64.size(); ++i)
        _patches.push_back(MakeSprite(_textures, record->DifferenceSpritesBase64[i],
            LevelPictureKind::Patch, "mix_" + std::to_string(i + 1)));
}

Sprite RecordPictures::LevelImage()
{
    Refresh();
    return _base;
}

Sprite RecordPictures::GetLevelDifference(int id)
{
    Refresh();
    // With five patches, ids 0 to 4 are answered; -1 and 5 give an empty sprite.
    if (id < 0 || static_cast<size_t>(id) >= _patches.size())
        return {};
    return _patches[static_cast<size_t>(id)];
}

} // namespace vistrel
