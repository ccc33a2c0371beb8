#pragma once
// What makes a level playable, in numbers: a design canvas of a size the board can show,
// differences far enough apart for a tap to tell them apart, pictures whose sizes match
// the canvas and fit it, and one memory budget for all of a level's decoded pictures.
// Plain rules on sizes and positions, shared by the game (levels from the store, stored
// records) and the content tools (levels before they ship), so that neither passes what
// the other refuses. Reading files and decoding pictures is the callers' business.
//
//     std::string problem = LevelChecks::CanvasProblem(designSize, positions);
//     problem = LevelChecks::PictureProblem(designSize, positions, base, patches);
//     if (!problem.empty()) ...   // "has DesignSize (10, 10); each side must be 100 ..."

#include "engine/core/Vector2.h"

#include <cstdint>
#include <span>
#include <string>

namespace vistrel {

// A picture's size in pixels, as its file's header states it.
struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;

    // As 8-bit RGBA.
    uint64_t DecodedBytes() const;
};

struct LevelChecks {
    // The board shows a picture about 1000 canvas units wide: below 100 pixels it is a
    // smudge, above 4096 no phone shows more detail.
    static constexpr float MinDesignSide = 100;
    static constexpr float MaxDesignSide = 4096;
    // A difference's tap target reaches at least 25 canvas units (1/40 of the board)
    // around its position: two positions closer than that on both axes are one target
    // to the player, and a tap meant for the second finds the first.
    static constexpr float MinSpacingFraction = 1.0f / 40;
    // How far a picture may be off the canvas, per side, and a patch may reach past the
    // picture's edge: a position at a half pixel rounds either way.
    static constexpr float PixelSlack = 1;
    // All of a level's pictures decoded (the base picture and every patch): the largest
    // base picture, 4096 x 4096, leaves 16 MB for its patches.
    static constexpr uint64_t MaxDecodedBytes = uint64_t{80} << 20;

    // The problem with a level's canvas and positions, or empty: a DesignSize that is not
    // finite or not within MinDesignSide ... MaxDesignSide; a position that is not finite
    // or outside the canvas; two positions closer than MinSpacingFraction of the canvas.
    // The text continues "level 21: data.json " ("has DesignSize ...").
    static std::string CanvasProblem(Vector2 designSize, std::span<const Vector2> positions);

    // The problem with a level's pictures, judged by their sizes alone so it can be told
    // before any is decoded, or empty: a base picture other than DesignSize; a patch larger
    // than the base picture; more than MaxDecodedBytes in all; a patch that, centred on its
    // position, reaches outside the picture or overlaps another. `patches` has one entry
    // per position. The text continues "level 21: " ("base.png is 64 x 64 ...").
    static std::string PictureProblem(Vector2 designSize, std::span<const Vector2> positions,
        PictureSize base, std::span<const PictureSize> patches);
};

} // namespace vistrel
