#pragma once
// The board's pictures as the level manager gives them: the loaded pictures of a shipped
// level, or those a downloaded record carries. Made into textures once per level; the
// game screen forgets them when another level (or the same one again) is loaded.

#include "game/gameplay/BoardPictures.h"

#include <vector>

namespace vistrel {

class LevelManager;
class TextureFactory;

class LevelManagerPictures final : public BoardPictures {
public:
    LevelManagerPictures(LevelManager& levelManager, TextureFactory& textures);

    Sprite LevelImage() override;
    Sprite GetLevelDifference(int id) override;
    // The next request makes the textures again from what the manager holds then.
    void Forget();

private:
    void Refresh();

    LevelManager& _levelManager;
    TextureFactory& _textures;
    bool _made = false;
    Sprite _base;
    std::vector<Sprite> _patches;
};

} // namespace vistrel
