/*
 * Builds the current level's sprites on first request and hands out the same ones until Forget,
 * which has to be called before another level's pictures can appear.
 */
#include "game/gameplay/LevelManagerPictures.h"

#include "game/levels/LevelManager.h"

namespace vistrel {

LevelManagerPictures::LevelManagerPictures(LevelManager& levelManager, TextureFactory& textures)
    : _levelManager(levelManager)
    , _textures(textures)
{
}

void LevelManagerPictures::Forget()
{
    _made = false;
    _base = {};
    _patches.clear();
}

void LevelManagerPictures::Refresh()
{
    if (_made || !_levelManager.currentLevelData.Value())
        return;
    // Set once level data exists, so a request made too early returns empty sprites and a later
    // one tries again.
    _made = true;
    _base = LevelPictureSprite(_textures, _levelManager.LevelImage(), "base");
    for (int i = 0; i < _levelManager.DifferenceCount(); ++i)
        _patches.push_back(LevelPictureSprite(
            _textures, _levelManager.GetLevelDifference(i), "mix_" + std::to_string(i + 1)));
}

Sprite LevelManagerPictures::LevelImage()
{
    Refresh();
    return _base;
}

Sprite LevelManagerPictures::GetLevelDifference(int id)
{
    Refresh();
    // Ids count from 0 although the sprite names count from 1; an id out of range gives an empty
    // sprite.
    if (id < 0 || static_cast<size_t>(id) >= _patches.size())
        return {};
    return _patches[static_cast<size_t>(id)];
}

} // namespace vistrel
