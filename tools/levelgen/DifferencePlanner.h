#pragma once
// Chooses a level's differences on a composed scene: each is one change to one prop
// (missing, added, recoloured, resized, moved, mirrored or reshaped) that a player can
// see and name. A candidate is drawn beside the base scene and kept only if its patch
// (the changed pixels' box plus a margin) is big enough, small enough, clearly visible
// and clear of every patch already kept, and if the changed pixels hang together as
// one region. A prop with another of its kind near it is never changed: the eye takes
// a changed one of several look-alikes for its neighbour.

#include "engine/codec/RgbaImage.h"
#include "tools/levelcontent/ChangeFinder.h"
#include "tools/levelcontent/ImageOps.h"
#include "tools/levelcontent/PixelRect.h"
#include "tools/levelgen/Random.h"
#include "tools/levelgen/Scene.h"

#include <array>
#include <string>
#include <vector>

namespace vistrel::levelgen {

enum class DifferenceKind { Missing, Added, Recoloured, Resized, Moved, Flipped, Reshaped };
constexpr size_t DifferenceKindCount = 7;

struct Difference {
    DifferenceKind kind;
    // Index of the changed prop in the scene's props.
    size_t prop;
    content::PixelRect patch;
    content::Visibility visibility;
    // What changed, in words ("the car is missing").
    std::string description;
};

struct PlannerRules {
    // Free pixels around the changed pixels inside a patch.
    int margin = 6;
    // Least width and height of a patch.
    int minSide = 48;
    // Free pixels between two patches, so taps and rings never mix them up.
    int gap = 24;
    // Largest patch: a difference is a detail, not half the picture.
    long long maxArea = 62000;
    int maxSide = 330;
    content::VisibilityFloor floor;
    // A difference must read as one change: levelmaker, looking at the two pictures with
    // these settings, finds exactly one region for it.
    content::ChangeFinderOptions finder;
    std::vector<DifferenceKind> kinds{DifferenceKind::Missing, DifferenceKind::Added,
        DifferenceKind::Recoloured, DifferenceKind::Resized, DifferenceKind::Moved,
        DifferenceKind::Flipped, DifferenceKind::Reshaped};
    // Least distance of a patch from the picture's edges (a tutorial's differences are
    // seen whole).
    int edgeMargin = 0;
    // Kinds of prop never changed (a tutorial keeps off pale clouds).
    std::vector<PropKind> avoid;
    // Every difference on another kind of prop.
    bool distinctKinds = false;
    // How far, in the prop's larger side and centre to centre, another visible prop of
    // its kind makes it one of several look-alikes that is never changed. Rows and
    // clusters of a kind stand one to two sizes apart, so the reach spans a whole row,
    // not just a neighbour.
    double lookAlikeReach = 3.0;
    // How far a resize or a move goes, 1 for the boldest; later levels draw slighter
    // (but still fair) changes.
    double changeScale = 1.0;
    // Tries per difference before the scene is given up on.
    int attemptsPerDifference = 60;
};

class DifferencePlanner {
public:
    DifferencePlanner(const Scene& base, const PlannerRules& rules, Random& random);

    // Up to `count` differences, applied to `modified` (a copy of the base scene) as they
    // are chosen. Fewer come back when the scene has no room for more.
    std::vector<Difference> Plan(int count, Scene& modified);

    static const char* Name(DifferenceKind kind);
    // Whether the prop at `index` is one of several visible look-alikes: another prop of
    // its kind stands within `reach` of its larger side (centre to centre) or nearly
    // touches it.
    static bool OneOfSeveral(const Scene& scene, size_t index, double reach);

private:
    bool Suits(DifferenceKind kind, size_t index) const;
    bool Propose(DifferenceKind kind, size_t index, Prop& changed, std::string& description);
    bool Evaluate(size_t index, const Prop& changed, content::PixelRect& patch,
        content::Visibility& visibility);
    bool Crowds(size_t index, const Prop& changed) const;
    bool ClearOfKept(const content::PixelRect& area) const;
    int Changeable() const;

    const Scene& _base;
    const PlannerRules& _rules;
    Random& _random;
    RgbaImage _backdrop;
    RenderShortcuts _shortcuts;
    std::vector<content::PixelRect> _kept;
    std::vector<bool> _used;
    // Ink box of each prop as it would be drawn, hidden ones too.
    std::vector<content::PixelRect> _inks;
    // Whether each prop is one of several look-alikes (the base scene never changes).
    std::vector<bool> _lookAlike;
    // Refused tries of each kind of change on each prop.
    std::vector<std::array<uint8_t, DifferenceKindCount>> _refusals;
};

} // namespace vistrel::levelgen
