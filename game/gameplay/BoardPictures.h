#pragma once
// Where the board gets the pictures of the level being played: the base picture and one
// patch per difference, as sprites ready to draw. RecordPictures decodes them from the
// current level record's stored PNGs (patches point-sampled), once per level.
// LevelPictureSprite makes one level picture into a sprite for whoever draws it.

#include "engine/core/Result.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace vistrel {

class LevelManager;
struct LevelPicture;

// A sprite showing `picture` with its own filtering; an empty sprite, with a warning
// naming `name`, when there is no picture or no texture could be made of it.
Sprite LevelPictureSprite(
    TextureFactory& textures, const LevelPicture& picture, const std::string& name);
Sprite LevelPictureSprite(TextureFactory& textures,
    const Result<std::shared_ptr<const LevelPicture>>& picture, const std::string& name);

class BoardPictures {
public:
    virtual ~BoardPictures() = default;
    virtual Sprite LevelImage() = 0;
    virtual Sprite GetLevelDifference(int id) = 0;
};

class RecordPictures final : public BoardPictures {
public:
    RecordPictures(LevelManager& levelManager, TextureFactory& textures);

    Sprite LevelImage() override;
    Sprite GetLevelDifference(int id) override;

private:
    void Refresh();

    LevelManager& _levelManager;
    TextureFactory& _textures;
    std::string _loadedID;
    Sprite _base;
    std::vector<Sprite> _patches;
};

} // namespace vistrel
