#pragma once
// Where the board gets the pictures of the level being played: the base picture and one
// patch per difference, as sprites ready to draw. RecordPictures decodes them from the
// current level record's stored PNGs (patches point-sampled), once per level.

#include "engine/render/Sprite.h"
#include "engine/render/TextureFactory.h"

#include <string>
#include <vector>

namespace vistrel {

class LevelManager;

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
