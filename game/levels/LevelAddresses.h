#pragma once
// Where a level's files are: local levels in the app's assets (by local asset number),
// remote levels on the level store (by folder number, relative to the store's base
// address, which ends in "levels/"). Numbers are plain decimal. Patch files count from
// 1 while difference IDs count from 0: difference 0's patch is "mix_1".

#include <string>
#include <vector>

namespace vistrel {

struct LevelAddresses {
    // The patch file number of a difference.
    static int PatchNumber(int differenceId) { return differenceId + 1; }
    // "base", or "mix_" and the patch number: a picture's name in the level's atlas.
    static std::string BaseSpriteName() { return "base"; }
    static std::string PatchSpriteName(int differenceId);

    // "Levels/3/data.json"
    static std::string LocalDataFile(int assetNumber);
    // "Levels/3/atlas.spriteatlas[base]", "...[mix_1]"
    static std::string LocalSprite(int assetNumber, const std::string& spriteName);
    static std::string LocalBasePicture(int assetNumber);
    static std::string LocalPatchPicture(int assetNumber, int differenceId);

    // "21/data.json", "21/base.png", "21/mix_1.png"
    static std::string RemoteDataFile(int folder);
    static std::string RemoteBasePicture(int folder);
    static std::string RemotePatchPicture(int folder, int differenceId);
    // A level's pictures in the order they are fetched: the base, then the patches of
    // differences 0 ... diffCount - 1.
    static std::vector<std::string> RemotePictures(int folder, int diffCount);
};

} // namespace vistrel
