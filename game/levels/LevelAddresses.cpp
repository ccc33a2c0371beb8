/*
 * Builds the text addresses of a level's data and pictures from its number, without checking that
 * anything exists there. Local and remote patches both take their name from PatchSpriteName, so
 * the shift from difference ID to file number is made in one place.
 */
#include "game/levels/LevelAddresses.h"

namespace vistrel {

std::string LevelAddresses::PatchSpriteName(int differenceId)
{
    return "mix_" + std::to_string(PatchNumber(differenceId));
}

std::string LevelAddresses::LocalDataFile(int assetNumber)
{
    return "Levels/" + std::to_string(assetNumber) + "/data.json";
}

std::string LevelAddresses::LocalSprite(int assetNumber, const std::string& spriteName)
{
    return "Levels/" + std::to_string(assetNumber) + "/atlas.spriteatlas[" + spriteName + "]";
}

std::string LevelAddresses::LocalBasePicture(int assetNumber)
{
    return LocalSprite(assetNumber, BaseSpriteName());
}

std::string LevelAddresses::LocalPatchPicture(int assetNumber, int differenceId)
{
    return LocalSprite(assetNumber, PatchSpriteName(differenceId));
}

std::string LevelAddresses::RemoteDataFile(int folder)
{
    return std::to_string(folder) + "/data.json";
}

std::string LevelAddresses::RemoteBasePicture(int folder)
{
    // Spelled out here and not taken from BaseSpriteName, so a change of that name has to be made
    // here too.
    return std::to_string(folder) + "/base.png";
}

std::string LevelAddresses::RemotePatchPicture(int folder, int differenceId)
{
    return std::to_string(folder) + "/" + PatchSpriteName(differenceId) + ".png";
}

std::vector<std::string> LevelAddresses::RemotePictures(int folder, int diffCount)
{
    // With the base first, the patch of difference 0 is at index 1, so a patch's index equals its
    // patch number. A diffCount of 0 gives the base alone.
    std::vector<std::string> paths{RemoteBasePicture(folder)};
    for (int differenceId = 0; differenceId < diffCount; ++differenceId)
        paths.push_back(RemotePatchPicture(folder, differenceId));
    return paths;
}

} // namespace vistrel
