#include "tools/levelgen/DifferencePlanner.h"

#include "tools/levelcontent/FairnessRule.h"
#include "tools/levelgen/PropCatalogue.h"
#include "tools/levelgen/SceneComposer.h"

#include <algorithm>
#include <cmath>

namespace vistrel::levelgen {

using content::ImageOps;
using content::PixelRect;
using content::Visibility;

DifferencePlanner::DifferencePlanner(const Scene& base, const PlannerRules& rules, Random& random)
    : _base(base)
    , _rules(rules)
    , _random(random)
    , _backdrop(base.RenderBackdrop())
    , _used(base.props.size(), false)
    , _refusals(base.props.size(), std::array<uint8_t, DifferenceKindCount>{})
{
    _shortcuts.backdrop = &_backdrop;
    for (const Prop& prop : base.props) {
        _inks.push_back(PropCatalogue::Ink(prop));
        _shortcuts.inks.push_back(prop.hidden ? PixelRect{} : _inks.back());
    }
    for (size_t i = 0; i < base.props.size(); ++i) {
        _lookAlike.push_back(OneOfSeveral(base, i, rules.lookAlikeReach));
    }
}

const char* DifferencePlanner::Name(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::Missing:
        return "missing";
    case DifferenceKind::Added:
        return "added";
    case DifferenceKind::Recoloured:
        return "recoloured";
    case DifferenceKind::Resized:
        return "resized";
    case DifferenceKind::Moved:
        return "moved";
    case DifferenceKind::Flipped:
        return "flipped";
    case DifferenceKind::Reshaped:
        return "reshaped";
    }
    return "changed";
}

bool DifferencePlanner::Propose(
    DifferenceKind kind, size_t index, Prop& changed, std::string& description)
{
    const Prop& prop = _base.props[index];
    const PropTraits& traits = PropCatalogue::Of(prop.kind);
    const std::string name = traits.name;
    // Names of things that come in a group take the plural verb.
    const bool plural = name == "books" || name == "bubbles";
    const std::string is = plural ? " are " : " is ";
    const std::string has = plural ? " have " : " has ";
    if (prop.fixed || (kind == DifferenceKind::Added) != prop.hidden) {
        return false;
    }
    changed = prop;
    switch (kind) {
    case DifferenceKind::Missing:
        changed.hidden = true;
        description = "the " + name + is + "missing";
        return true;
    case DifferenceKind::Added:
        changed.hidden = false;
        description = (plural ? "some " : "a ") + name + has + "appeared";
        return true;
    case DifferenceKind::Recoloured:
        changed.colour = SceneComposer::OtherColour(prop.kind, prop.colour, _random);
        description = "the " + name + has + "changed colour";
        return !(changed.colour == prop.colour);
    case DifferenceKind::Resized: {
        const bool bigger = _random.Chance(0.5);
        const double by = (bigger ? _random.Uniform(0.35, 0.5) : -_random.Uniform(0.32, 0.42))
            * _rules.changeScale;
        changed.size *= 1.0 + by;
        description = "the " + name + is + (bigger ? "bigger" : "smaller");
        return true;
    }
    case DifferenceKind::Moved: {
        const double width = traits.aspect * prop.size * prop.stretch;
        const bool vertical = traits.floats && _random.Chance(0.4);
        const double shift
            = (vertical ? prop.size : width) * _random.Uniform(0.55, 0.85) * _rules.changeScale;
        const double limit = vertical ? _base.height : _base.width;
        double& coordinate = vertical ? changed.y : changed.x;
        const int direction = _random.Sign();
        coordinate += direction * shift;
        if (coordinate < shift * 0.5 || coordinate > limit - shift * 0.5) {
            coordinate -= 2 * direction * shift;
        }
        description = "the " + name + has + "moved";
        return true;
    }
    case DifferenceKind::Flipped:
        changed.flipped = !prop.flipped;
        description = "the " + name + (plural ? " face" : " faces") + " the other way";
        return traits.flippable;
    case DifferenceKind::Reshaped:
        if (traits.variants < 2) {
            return false;
        }
        changed.variant = (prop.variant + _random.Int(1, traits.variants - 1)) % traits.variants;
        description = "the " + name + has + "a different shape";
        return true;
    }
    return false;
}

bool DifferencePlanner::Crowds(size_t index, const Prop& changed) const
{
    // A prop that grew or moved may not end up covering its neighbours: a picture
    // sliding over the window looks like a mistake, not a difference. Overlaps it had
    // before the change are the scene's own and do not count.
    const PixelRect before = PropCatalogue::Footprint(_base.props[index]);
    const PixelRect after = PropCatalogue::Footprint(changed);
    for (size_t i = 0; i < _base.props.size(); ++i) {
        const Prop& other = _base.props[i];
        if (i == index || other.hidden || other.layer != changed.layer) {
            continue;
        }
        const PixelRect box = PropCatalogue::Footprint(other);
        const long long now = after.Intersected(box).Area();
        const long long was = before.Intersected(box).Area();
        if (now > was && now > 0.2 * static_cast<double>(std::min(after.Area(), box.Area()))) {
            return true;
        }
    }
    return false;
}

bool DifferencePlanner::ClearOfKept(const PixelRect& area) const
{
    for (const PixelRect& kept : _kept) {
        if (area.Intersects(kept.Expanded(_rules.gap))) {
            return false;
        }
    }
    return true;
}

bool DifferencePlanner::Evaluate(
    size_t index, const Prop& changed, PixelRect& patch, Visibility& visibility)
{
    const PixelRect picture{0, 0, _base.width, _base.height};
    const PixelRect before = _shortcuts.inks[index];
    const PixelRect after = changed.hidden ? PixelRect{} : PropCatalogue::Ink(changed);
    const PixelRect touched = before.United(after).Intersected(picture);
    // Cheap refusals before anything is drawn.
    if (touched.Empty() || touched.Area() > _rules.maxArea
        || std::max(touched.width, touched.height) > _rules.maxSide || !ClearOfKept(touched)) {
        return false;
    }

    // Base and candidate are drawn alike over an area that holds any patch the change can
    // give. Both must be drawn the same way: cairo's edges shift by a level here and there
    // when the same shape is drawn at another offset, and that is not a difference.
    const PixelRect area = touched.Expanded(_rules.minSide + _rules.margin).Intersected(picture);
    Scene candidate = _base;
    candidate.props[index] = changed;
    const RgbaImage basePart = _base.Render(area, _shortcuts);
    RenderShortcuts shortcuts = _shortcuts;
    shortcuts.inks[index] = after;
    const RgbaImage candidatePart = candidate.Render(area, shortcuts);
    const PixelRect changedBox = ImageOps::ChangedBox(basePart, candidatePart);
    if (changedBox.Empty()) {
        return false;
    }
    patch = PixelRect{changedBox.x + area.x, changedBox.y + area.y, changedBox.width,
        changedBox.height}
                .Expanded(_rules.margin)
                .AtLeast(_rules.minSide, _rules.minSide, _base.width, _base.height);
    if (patch.Area() > _rules.maxArea || std::max(patch.width, patch.height) > _rules.maxSide
        || !ClearOfKept(patch)
        || patch.Expanded(_rules.edgeMargin).Intersected(picture)
            != patch.Expanded(_rules.edgeMargin)) {
        return false;
    }
    visibility = ImageOps::Compare(
        basePart, candidatePart, {patch.x - area.x, patch.y - area.y, patch.width, patch.height});
    // The same rule the level check applies to the finished level, so a change that
    // breaks it is traded for another here rather than failing the build.
    const PixelRect local{patch.x - area.x, patch.y - area.y, patch.width, patch.height};
    return _rules.floor.Passes(visibility)
        && content::FairnessRule::Problems(
            content::FairnessRule::Measure(basePart, candidatePart, local), 1.0)
               .empty()
        && content::ChangeFinder::Find(basePart, candidatePart, _rules.finder).size() == 1;
}

bool DifferencePlanner::OneOfSeveral(const Scene& scene, size_t index, double reach)
{
    // A change to one of a row of look-alikes (a window in a grid of windows, a bubble in
    // a cluster) is ambiguous: the eye matches it to its neighbour and misses it. A row
    // spans a few sizes, so anything of the kind with its centre within `reach` sizes
    // counts, as does anything touching the prop's near surround.
    const Prop& prop = scene.props[index];
    const PixelRect box = PropCatalogue::Footprint(prop);
    const int side = std::max(box.width, box.height);
    const PixelRect surround = box.Expanded(side * 3 / 4);
    for (size_t i = 0; i < scene.props.size(); ++i) {
        const Prop& other = scene.props[i];
        if (i == index || other.hidden || other.kind != prop.kind) {
            continue;
        }
        const PixelRect otherBox = PropCatalogue::Footprint(other);
        const double apart
            = std::hypot(otherBox.CentreX() - box.CentreX(), otherBox.CentreY() - box.CentreY());
        if (apart <= reach * side || surround.Intersects(otherBox)) {
            return true;
        }
    }
    return false;
}

bool DifferencePlanner::Suits(DifferenceKind kind, size_t index) const
{
    const Prop& prop = _base.props[index];
    const PropTraits& traits = PropCatalogue::Of(prop.kind);
    // Missing, added and mirrored come out the same every time, so one refusal is final;
    // the others draw another colour, size, place or shape and get a few tries.
    const bool same = kind == DifferenceKind::Missing || kind == DifferenceKind::Added
        || kind == DifferenceKind::Flipped;
    if (_refusals[index][static_cast<size_t>(kind)] >= (same ? 1 : 3)) {
        return false;
    }
    if (_used[index] || prop.fixed || (kind == DifferenceKind::Added) != prop.hidden
        || std::find(_rules.avoid.begin(), _rules.avoid.end(), prop.kind) != _rules.avoid.end()
        || _lookAlike[index]) {
        return false;
    }
    switch (kind) {
    case DifferenceKind::Recoloured:
        return traits.colours != nullptr;
    case DifferenceKind::Flipped:
        return traits.flippable;
    case DifferenceKind::Reshaped:
        return traits.variants > 1;
    default:
        return true;
    }
}

int DifferencePlanner::Changeable() const
{
    // Props some kind of change still suits and whose ink is clear of every kept patch
    // (a change always covers the prop's own ink, so a prop under a kept patch is out).
    static const DifferenceKind all[] = {DifferenceKind::Missing, DifferenceKind::Added,
        DifferenceKind::Recoloured, DifferenceKind::Resized, DifferenceKind::Moved,
        DifferenceKind::Flipped, DifferenceKind::Reshaped};
    int changeable = 0;
    for (size_t i = 0; i < _base.props.size(); ++i) {
        const bool suits = std::any_of(std::begin(all), std::end(all), [&](DifferenceKind kind) {
            return std::find(_rules.kinds.begin(), _rules.kinds.end(), kind) != _rules.kinds.end()
                && Suits(kind, i);
        });
        changeable += suits && ClearOfKept(_inks[i]);
    }
    return changeable;
}

std::vector<Difference> DifferencePlanner::Plan(int count, Scene& modified)
{
    // A scene with too few props left to change is given up on at once rather than after
    // every try: most of a level build's time went into scenes that could never fit.
    if (Changeable() < count) {
        return {};
    }
    std::vector<Difference> chosen;
    std::vector<DifferenceKind> bag;
    int misses = 0;
    const int attempts = _rules.attemptsPerDifference * count;
    for (int attempt = 0; attempt < attempts && static_cast<int>(chosen.size()) < count;
         ++attempt) {
        if (bag.empty()) {
            bag = _rules.kinds;
            _random.Shuffle(bag);
        }
        const DifferenceKind kind = bag.back();
        std::vector<size_t> candidates;
        for (size_t i = 0; i < _base.props.size(); ++i) {
            if (Suits(kind, i)) {
                candidates.push_back(i);
            }
        }
        if (candidates.empty()) {
            bag.pop_back();
            continue;
        }
        // A kind that keeps failing on this scene waits behind the others for a while.
        if (++misses > 10) {
            std::rotate(bag.begin(), bag.end() - 1, bag.end());
            misses = 0;
        }
        const size_t index = _random.Pick(candidates);
        // Variety: a second difference on the same kind of thing only now and then.
        const PropKind propKind = _base.props[index].kind;
        const bool repeated = std::any_of(chosen.begin(), chosen.end(),
            [&](const Difference& d) { return _base.props[d.prop].kind == propKind; });
        if (repeated && (_rules.distinctKinds || _random.Chance(0.7))) {
            continue;
        }
        Prop changed;
        std::string description;
        PixelRect patch;
        Visibility visibility;
        if (!Propose(kind, index, changed, description)
            || ((kind == DifferenceKind::Moved || kind == DifferenceKind::Resized)
                && Crowds(index, changed))
            || !Evaluate(index, changed, patch, visibility)) {
            ++_refusals[index][static_cast<size_t>(kind)];
            continue;
        }
        bag.erase(std::find(bag.begin(), bag.end(), kind));
        misses = 0;
        _used[index] = true;
        _kept.push_back(patch);
        modified.props[index] = changed;
        chosen.push_back({kind, index, patch, visibility, description});
        if (Changeable() < count - static_cast<int>(chosen.size())) {
            break;
        }
    }
    return chosen;
}

} // namespace vistrel::levelgen
