/*
 * Builds a random scene for a theme. The backdrop is chosen first because the layouts measure from
 * its horizon; then one function per theme places props through a Builder, and Finish sorts them
 * into drawing order. Placing order matters: set pieces go in with Put, which tests nothing, while
 * Scatter tries random places and tests them against what is already there. All chance comes from
 * the one Random passed in, so adding, removing or moving a single draw changes everything that
 * follows for the same seed.
 */
#include "tools/levelgen/SceneComposer.h"

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropCatalogue.h"

#include <algorithm>
#include <numeric>

namespace vistrel::levelgen {

namespace {

using content::PixelRect;
using K = PropKind;

// Where a group of props goes: x and y ranges of their standing points, their size at
// the top and at the bottom of the band (nearer is bigger), and their drawing layer.
struct Row {
    // A kind listed twice is picked twice as often, which is how rows weight their mix: {Flag,
    // Rock, Rock} tries a rock two times in three.
    std::vector<PropKind> kinds;
    // The number of visible props aimed at. Scatter varies it by up to one either way when it is
    // above 2, and places fewer if there is no room.
    int count;
    // Extra props placed after the visible ones and marked hidden. They get a box like the others,
    // so their space is kept free.
    int spares;
    // Rows are filled in by position, so the order of these fields is part of every Scatter call.
    double x0, x1, y0, y1;
    double size0, size1;
    // Decides the drawing order and also who must make room for whom: props in different layers
    // may cover each other freely.
    int layer;
    // How much of the smaller of two props of the same layer may be covered.
    double overlap = 0.06;
    // Whether the scene's keep-out areas (a pond) apply; ducks swim in it.
    bool keepOut = true;
};

// Gives the colour of the kinds whose table row has no colour family, and uses no random numbers.
// Each such kind has a case here; a new one without a case would come out grey.
Colour DefaultColour(PropKind kind)
{
    switch (kind) {
    case K::Sun:
        return palette::Yellow;
    case K::Cloud:
        return palette::White;
    case K::Moon:
        return Colour::Hex(0xf2e6b8);
    case K::Asteroid:
        return Colour::Hex(0x9c8f86);
    case K::TreePine:
        return Colour::Hex(0x2f8a55);
    case K::PalmTree:
        return Colour::Hex(0x4caf50);
    case K::Bush:
        return Colour::Hex(0x4fae4c);
    case K::Rock:
        return palette::Stone;
    case K::Log:
    case K::Stump:
        return palette::Brown;
    case K::HayBale:
        return Colour::Hex(0xe9c45a);
    case K::Fox:
        return Colour::Hex(0xec7a2b);
    case K::Cow:
        return palette::White;
    case K::Pig:
        return Colour::Hex(0xf6a7b8);
    case K::Sheep:
        return palette::White;
    case K::Sandcastle:
        return palette::Red;
    case K::Crate:
        return palette::Wood;
    case K::Barrel:
        return palette::Brown;
    case K::Anchor:
        return palette::Charcoal;
    case K::TrafficLight:
        return palette::Charcoal;
    case K::Building:
        return palette::Cream;
    case K::Barn:
        return Colour::Hex(0xc8423a);
    case K::Fence:
        return Colour::Hex(0xe9dcc4);
    case K::Windmill:
        return palette::Red;
    case K::Chest:
        return palette::Brown;
    case K::Bubbles:
        return palette::White;
    case K::Plates:
        return palette::Blue;
    case K::Banana:
        return palette::Yellow;
    case K::Television:
        return palette::Charcoal;
    case K::Shelf:
    case K::Table:
        return palette::Wood;
    default:
        return palette::Grey;
    }
}

// Picks the second colour of a prop. Some kinds have a fixed or derived accent; the others try up
// to eight bright colours and take the first that is more than 120 away from the main colour, so
// the two can be told apart. The number of random draws therefore varies with the kind and the
// colour.
Colour AccentFor(PropKind kind, const Colour& colour, Random& random)
{
    switch (kind) {
    case K::Dog:
        return colour.Darker(0.35);
    case K::Cow:
        return random.Chance(0.5) ? palette::Charcoal : palette::Brown;
    case K::TreeRound:
        return random.Chance(0.5) ? palette::Red : palette::Orange;
    case K::Bush:
        return random.Pick(palette::Flowers());
    case K::Bird:
        return colour.Darker(0.25);
    case K::House:
        return random.Pick(palette::Facades());
    case K::Windmill:
        return palette::Cream;
    case K::Jar:
        // The list is a temporary, but it lives until the end of the return statement, after the
        // picked colour has been copied into the result.
        return random.Pick(std::vector<Colour>{
            palette::Orange, palette::Red, Colour::Hex(0x8a4a2a), palette::Yellow});
    case K::Planet:
        return palette::Cream;
    case K::Astronaut:
        return palette::Orange;
    default:
        break;
    }
    const std::vector<Colour>& bright = palette::Bright();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const Colour candidate = random.Pick(bright);
        if (candidate.DistanceTo(colour) > 120) {
            return candidate;
        }
    }
    // Reached when all eight picks were too close to the main colour; the limit on attempts keeps
    // the loop finite even if no bright colour qualifies.
    return palette::White;
}

// Adds props to the scene and remembers the layer and box of each, so new ones can be tested
// against them. _layers and _boxes run parallel to the scene's props by index, so until Finish
// props must be added through Put alone. The scene and the random source are held by reference and
// must outlive the builder.
class Builder {
public:
    Builder(Scene& scene, Random& random)
        : _scene(scene)
        , _random(random)
    {
    }

    // Creates a prop of the kind with random looks but does not add it to the scene, so the caller
    // can still change it or drop it. A dropped prop has used up its random numbers all the same.
    // (x, y) is the standing point and size the height in pixels.
    Prop Make(PropKind kind, double x, double y, double size)
    {
        const PropTraits& traits = PropCatalogue::Of(kind);
        Prop prop;
        prop.kind = kind;
        prop.x = x;
        prop.y = y;
        prop.size = size;
        // A colour family must not be empty, as Pick needs at least one item.
        prop.colour = traits.colours ? _random.Pick(traits.colours()) : DefaultColour(kind);
        // Most trees are green; an autumn one now and then.
        if (kind == K::TreeRound && _random.Chance(0.7)) {
            prop.colour = _random.Pick(palette::Foliage());
        }
        // Comes after the tree's possible recolouring, because the accent is chosen against the
        // final main colour.
        prop.accent = AccentFor(kind, prop.colour, _random);
        // Int includes both ends, so three variants give 0 to 2. The table's count must be at
        // least 1, or the range would be empty and Int would divide by zero.
        prop.variant = _random.Int(0, traits.variants - 1);
        // For a kind that cannot be flipped, the test stops early and no random number is drawn.
        prop.flipped = traits.flippable && _random.Chance(0.5);
        prop.detail = static_cast<uint32_t>(_random.Next());
        return prop;
    }

    // Adds the prop without testing whether it fits. The box is measured here once, so stretch,
    // size and position must be final before the call; colours may still change later. The
    // returned reference points into a vector and is no longer valid after the next Put.
    Prop& Put(Prop prop, int layer)
    {
        prop.layer = layer;
        _scene.props.push_back(prop);
        _layers.push_back(layer);
        _boxes.push_back(PropCatalogue::Footprint(prop));
        return _scene.props.back();
    }

    // An area of the backdrop (a pond) where things standing on the ground may not go.
    void KeepOut(const PixelRect& area) { _keepOut.push_back(area); }

    // Tells whether the prop can go where it stands, given the keep-out areas and the props
    // already placed in the same layer. The limit is that of the new prop's row; the limits used
    // for the older props play no part.
    bool Fits(const Prop& prop, int layer, double overlap, bool keepOut = true) const
    {
        if (keepOut) {
            // Only an 8 by 8 box around the standing point is tested, so a tree behind the pond
            // may still reach over it with its crown.
            const PixelRect foot{static_cast<int>(prop.x) - 4, static_cast<int>(prop.y) - 4, 8, 8};
            for (const PixelRect& area : _keepOut) {
                if (foot.Intersects(area)) {
                    return false;
                }
            }
        }
        // A little air around each prop, so thin things (posts, bottles) do not stand in a
        // huddle.
        const PixelRect exact = PropCatalogue::Footprint(prop);
        // The margin is a twelfth of the width but at least 6: a prop 120 wide gets 10, one 48
        // wide gets 6 and not 4. Only the new prop's box grows; the stored boxes stay exact.
        const PixelRect box = exact.Expanded(std::max(6, exact.width / 12));
        for (size_t i = 0; i < _boxes.size(); ++i) {
            if (_layers[i] != layer) {
                continue;
            }
            const long long shared = box.Intersected(_boxes[i]).Area();
            // Measured against the smaller box, so a small prop cannot vanish behind a large one.
            // With boxes of 10000 and 4000 pixels and an overlap of 0.06, up to 240 shared pixels
            // pass; with 0.0 a single shared pixel is too much.
            if (shared > overlap * static_cast<double>(std::min(box.Area(), _boxes[i].Area()))) {
                return false;
            }
        }
        return true;
    }

    // Fills a row by trial and error: each prop gets up to 40 random tries at a place, size and
    // kind, and the first that fits is kept. When all tries fail, the prop is left out without an
    // error, so a crowded row ends up with fewer than asked for. Rows called earlier have first
    // choice of the space.
    void Scatter(const Row& row)
    {
        // A count of 5 becomes 4, 5 or 6, while 1 and 2 stay exact, so single features are not
        // dropped by chance. The random number is drawn in either case.
        const int count = std::max(0, row.count + _random.Int(-1, 1) * (row.count > 2));
        for (int i = 0; i < count + row.spares; ++i) {
            for (int attempt = 0; attempt < 40; ++attempt) {
                const double y = _random.Uniform(row.y0, row.y1);
                // Position within the band, 0 at the top and 1 at the bottom, which sets the size.
                // Props on a shelf have y0 equal to y1; 0.5 avoids a division by zero and gives
                // the middle size, so 58 to 66 becomes 62 before the random tenth either way.
                const double t = row.y1 > row.y0 ? (y - row.y0) / (row.y1 - row.y0) : 0.5;
                const double size
                    = (row.size0 + (row.size1 - row.size0) * t) * _random.Uniform(0.9, 1.1);
                const double x = _random.Uniform(row.x0, row.x1);
                const PropKind kind = _random.Pick(row.kinds);
                // A kind the scene already has is taken less often: a kitchen of six pot
                // plants is no kitchen.
                const auto already = std::count_if(_scene.props.begin(), _scene.props.end(),
                    [kind](const Prop& other) { return other.kind == kind; });
                // With one already there a kind is accepted half the time, with three a quarter of
                // the time. Hidden props count too. A refusal uses up one of the 40 tries, also in
                // a row with a single kind.
                if (already > 0 && !_random.Chance(1.0 / (1.0 + static_cast<double>(already)))) {
                    continue;
                }
                Prop prop = Make(kind, x, y, size);
                if (!Fits(prop, row.layer, row.overlap, row.keepOut)) {
                    continue;
                }
                // Visible props come first and the last `spares` ones are hidden; a visible prop
                // that found no place is not replaced by a spare.
                prop.hidden = i >= count;
                Put(prop, row.layer);
                break;
            }
        }
    }

    // Back to front: by layer, then nearer (lower) props over farther ones.
    void Finish()
    {
        std::vector<size_t> order(_scene.props.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts indices and not the props themselves, since the layers are looked up by the
        // original index. The sort is stable, so props with the same layer and y, such as those on
        // one shelf, keep the order in which they were placed.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (_layers[a] != _layers[b]) {
                return _layers[a] < _layers[b];
            }
            return _scene.props[a].y < _scene.props[b].y;
        });
        std::vector<Prop> sorted;
        for (size_t i : order) {
            sorted.push_back(_scene.props[i]);
        }
        _scene.props = std::move(sorted);
    }

    Random& random() { return _random; }
    Scene& scene() { return _scene; }

private:
    Scene& _scene;
    Random& _random;
    std::vector<int> _layers;
    std::vector<PixelRect> _boxes;
    std::vector<PixelRect> _keepOut;
};

// The picture size the layouts are written for. It equals the default width and height of Scene,
// which Compose leaves as they are, so the two have to change together.
constexpr double W = 1080;
constexpr double H = 810;

// Places sun, clouds and birds in layer 0, behind everything else, where they also keep clear of
// each other. The lower limits follow the horizon: at 390 clouds stand no lower than 280, at 320
// no lower than 260.
void SkyRows(Builder& b, double horizon, bool sun, int clouds, int birds)
{
    if (sun) {
        const bool left = b.random().Chance(0.5);
        // The sun stays near the left or the right edge and goes in first, so clouds and birds
        // have to make room for it.
        b.Scatter(
            {{K::Sun}, 1, 0, left ? 90.0 : 840.0, left ? 240.0 : 990.0, 170, 210, 120, 140, 0});
    }
    b.Scatter({{K::Cloud}, clouds, 1, 80, W - 80, 90, std::min(280.0, horizon - 60), 55, 75, 0});
    b.Scatter({{K::Bird}, birds, 1, 60, W - 60, 70, std::min(320.0, horizon - 40), 36, 46, 0});
}

// Lays the park out in depth: trees along the horizon in layer 1, furniture, flowers and animals
// in layer 2, and large trees at both edges in front of them in layer 3.
void ComposePark(Builder& b)
{
    const double h = b.scene().backdrop.horizon;
    // Variants 2 and 3 have a pond, on the left and on the right.
    const bool pond = b.scene().backdrop.variant >= 2;
    const double pondX = b.scene().backdrop.variant == 2 ? W * 0.22 : W * 0.78;
    if (pond) {
        // Has to come before the rows, because a keep-out area only affects props tested after it
        // was added.
        b.KeepOut({static_cast<int>(pondX - 175), static_cast<int>(h + 95), 350, 110});
    }
    SkyRows(b, h, true, 3, 2);
    b.Scatter({{K::Kite, K::Balloon}, 1, 1, 100, W - 100, 200, h - 60, 80, 90, 0});
    // The higher overlap of 0.3 lets the distant trees grow into each other like the edge of a
    // wood.
    b.Scatter({{K::TreeRound, K::TreePine}, 4, 0, 20, W - 20, h + 8, h + 30, 120, 150, 1, 0.3});
    b.Scatter({{K::Bush}, 3, 0, 40, W - 40, h + 30, h + 70, 48, 56, 2});
    b.Scatter({{K::TreeRound}, 1, 0, 30, 170, h + 250, h + 300, 250, 280, 3});
    b.Scatter({{K::TreeRound}, 1, 0, W - 170, W - 30, h + 250, h + 300, 250, 280, 3});
    b.Scatter({{K::Bench}, 2, 0, 160, W - 160, h + 80, h + 300, 55, 85, 2});
    b.Scatter({{K::LampPost}, 2, 0, 120, W - 120, h + 70, h + 260, 150, 210, 2});
    b.Scatter({{K::Bin, K::Dog, K::Rabbit, K::Ball, K::Cat, K::Mushroom}, 5, 3, 60, W - 60, h + 60,
        H - 30, 40, 85, 2});
    b.Scatter({{K::Flower}, 6, 2, 30, W - 30, h + 60, H - 20, 46, 70, 2});
    b.Scatter({{K::Bush, K::Rock, K::Stump}, 2, 1, 60, W - 60, H - 110, H - 20, 60, 80, 3});
    b.Scatter({{K::Butterfly}, 2, 1, 80, W - 80, h + 20, h + 260, 32, 40, 4});
    if (pond) {
        // The ducks stand inside the keep-out area, so this row switches that test off with its
        // last value.
        b.Scatter(
            {{K::Duck}, 2, 1, pondX - 110, pondX + 110, h + 150, h + 175, 50, 56, 2, 0.1, false});
    }
}

// Splits the picture at the shore, 150 pixels below the horizon: boats stay above that line and
// everything else on the sand stands below it.
void ComposeBeach(Builder& b)
{
    const double h = b.scene().backdrop.horizon;
    const double shore = h + 150;
    SkyRows(b, h, true, 3, 2);
    b.Scatter({{K::Sailboat, K::Boat, K::Buoy}, 3, 1, 80, W - 80, h + 30, shore - 20, 55, 95, 1});
    const bool palmLeft = b.random().Chance(0.5);
    b.Scatter({{K::PalmTree}, 1, 0, palmLeft ? 40.0 : W - 140, palmLeft ? 140.0 : W - 40,
        shore + 60, shore + 120, 290, 320, 2});
    b.Scatter({{K::Umbrella}, 2, 0, 140, W - 140, shore + 50, H - 160, 140, 200, 2});
    // Towels are in a lower layer than the umbrellas and the palm, so these may cover them, but
    // with an overlap of 0.0 two towels never share a pixel of their boxes.
    b.Scatter({{K::Towel}, 2, 0, 140, W - 140, shore + 60, H - 40, 40, 56, 1, 0.0});
    b.Scatter({{K::Ball, K::Bucket, K::Spade, K::Sandcastle, K::Lifebuoy}, 8, 3, 60, W - 60,
        shore + 40, H - 20, 50, 96, 3});
    b.Scatter({{K::Starfish, K::Shell, K::Crab}, 6, 3, 40, W - 40, shore + 40, H - 10, 36, 58, 3});
}

// Builds the wall first (window, shelves, lamps), then two rows on the worktop and one on the
// floor. The counter height comes from the backdrop's horizon.
void ComposeKitchen(Builder& b)
{
    const double counter = b.scene().backdrop.horizon;
    const double windowX = b.random().Uniform(420, 660);
    Prop window = b.Make(K::Window, windowX, counter - 190, 175);
    window.stretch = 1.25;
    b.Put(window, 1);
    // A shelf on each side of the window with jars and cups on it, and a clock or a
    // picture below each shelf.
    for (double shelfX : {165.0, W - 165}) {
        const double shelfY = b.random().Uniform(170, 190);
        Prop shelf = b.Make(K::Shelf, shelfX, shelfY, 60);
        shelf.fixed = true;
        b.Put(shelf, 1);
        // Top edge of the shelf's box plus one pixel, so things on it touch the board and do not
        // hover: a shelf at 180 gives 121. They are in layer 2, so the shelf in layer 1 does not
        // block them.
        const double top = shelfY - 60 + 1;
        b.Scatter({{K::Jar, K::Mug, K::Bottle, K::PlantPot, K::Books, K::Vase}, 3, 1, shelfX - 100,
            shelfX + 100, top, top, 58, 66, 2, 0.0});
        b.Scatter({{K::Clock, K::Frame}, 1, 0, shelfX - 60, shelfX + 60, counter - 185,
            counter - 180, 84, 92, 1, 0.0});
    }
    // Lamps hanging over the counter in the gaps between the shelves and the window.
    const double windowHalf = 50 * 1.25 * 1.75 + 10;
    // 285 is the inner edge of the left shelf: centre 165 plus half its width of 4.0 * 60 = 240.
    // The right shelf mirrors it.
    const double gaps[][2] = {{285, windowX - windowHalf}, {windowX + windowHalf, W - 285}};
    for (const auto& gap : gaps) {
        // A window at 420 leaves only about 16 pixels on its left, so no lamp goes there, while
        // one at 540 leaves about 136 on both sides.
        if (gap[1] - gap[0] > 90 && b.random().Chance(0.7)) {
            const double hang = b.random().Uniform(120, 150);
            // Height and standing point are the same number, so the lamp's box begins at y = 0,
            // the top edge of the picture.
            b.Put(b.Make(K::PendantLamp, (gap[0] + gap[1]) / 2, hang, hang), 2);
        }
    }
    const double surface = counter + 14;
    // Large things are in layer 2 and small ones in layer 3, so a mug may stand in front of a pot
    // while things within one layer keep apart.
    b.Scatter({{K::Pot, K::Kettle, K::Toaster, K::FruitBowl, K::PlantPot, K::Plates}, 4, 1, 80,
        W - 80, surface, surface + 2, 96, 112, 2, 0.0});
    b.Scatter({{K::Mug, K::Apple, K::Pear, K::Banana, K::Jar, K::Bottle}, 5, 3, 50, W - 50,
        surface + 4, surface + 6, 58, 74, 3, 0.0});
    b.Scatter({{K::Cat, K::Yarn, K::Bin, K::Dog}, 2, 1, 80, W - 80, H - 18, H - 8, 78, 96, 4, 0.0});
}

// Lines up house fronts from edge to edge, gives each a grid of windows and then fills the
// pavement and the road in front.
void ComposeStreet(Builder& b)
{
    const double pavement = b.scene().backdrop.horizon;
    // The sky's limit is set 300 pixels above the pavement to keep clouds and birds high: with the
    // pavement at 565, clouds stand no lower than 205.
    SkyRows(b, pavement - 300, false, 3, 2);
    // Starts at or left of the edge and runs until x passes the width, so the row has no gap at
    // either end and the outer buildings may be cut off.
    double x = b.random().Uniform(-60, 0);
    while (x < W) {
        const double width = b.random().Uniform(190, 270);
        const double height = b.random().Uniform(330, 450);
        Prop building = b.Make(K::Building, x + width / 2, pavement + 1, height);
        // Makes the box exactly `width` wide. 0.7 is the building's aspect in the prop table and
        // must follow it: width 210 and height 400 give 210 / 280 = 0.75, and 0.7 * 400 * 0.75 is
        // 210 again.
        building.stretch = width / (0.7 * height);
        building.colour = b.random().Pick(palette::Facades());
        building.fixed = true;
        b.Put(building, 1);
        // Its windows, in a grid; each is a prop that a difference may change.
        const int columns = width > 230 ? 3 : 2;
        const int rows = height > 400 ? 3 : 2;
        const double windowSize = 66;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Centres each window in an equal share of the front: 240 wide with three columns
                // puts them at 40, 120 and 200 from the left side.
                const double wx = x + width * (column + 0.5) / columns;
                // Rows are counted upwards from 70 pixels above the pavement. A building 420 high
                // has three rows about 103 apart, so the highest window stands at about 277 and
                // ends at 343, below the roof.
                const double wy = pavement - 70 - row * (height - 110) / rows;
                Prop window = b.Make(K::FacadeWindow, wx, wy, windowSize);
                // Replaces the variant Make chose, so that seven windows in ten look alike. The
                // values 1 and 2 rely on the table giving this kind three variants.
                window.variant = b.random().Chance(0.7) ? 0 : b.random().Int(1, 2);
                b.Put(window, 2);
            }
        }
        x += width + b.random().Uniform(4, 20);
    }
    b.Scatter({{K::LampPost, K::TreeRound, K::TrafficLight}, 3, 1, 60, W - 60, pavement + 30,
        pavement + 50, 180, 210, 3, 0.1});
    // The windows are look-alikes that are never changed, so the street's differences
    // come from what stands in front of it: many kinds of thing, few of each.
    b.Scatter({{K::Sign}, 1, 1, 60, W - 60, pavement + 30, pavement + 50, 110, 130, 3, 0.1});
    b.Scatter({{K::Hydrant, K::Mailbox, K::Bin, K::Bench, K::Dog, K::Cat, K::Ball, K::Crate}, 5, 3,
        60, W - 60, pavement + 40, pavement + 62, 55, 70, 3, 0.05});
    b.Scatter({{K::Car, K::Bus}, 2, 1, 130, W - 130, pavement + 150, H - 16, 100, 124, 4, 0.02});
    // A count of 0 with two spares: nothing is visible here, but hidden props are placed in the
    // sky.
    b.Scatter({{K::Balloon, K::Kite}, 0, 2, 100, W - 100, 120, 240, 80, 80, 0});
}

// Puts the barn on one side and the windmill on the other, then the fence across the whole width
// with the animals in front of it.
void ComposeFarm(Builder& b)
{
    const double h = b.scene().backdrop.horizon;
    SkyRows(b, h, true, 3, 2);
    const bool barnLeft = b.random().Chance(0.5);
    Prop barn = b.Make(K::Barn, barnLeft ? 220 : W - 220, h + 70, 250);
    barn.fixed = true;
    b.Put(barn, 1);
    b.Scatter({{K::Windmill}, 1, 0, barnLeft ? W - 260 : 160.0, barnLeft ? W - 160 : 260.0, h + 40,
        h + 50, 230, 240, 1});
    b.Scatter({{K::TreeRound}, 2, 0, 40, W - 40, h + 10, h + 30, 120, 140, 1});
    Prop fence = b.Make(K::Fence, W / 2, h + 150, 60);
    // 3.0 is the fence's aspect and 60 its size, so W / 180 = 6 would just span the picture. The
    // extra 0.1 makes it 1098 wide, 9 pixels beyond each edge, so its ends do not show.
    fence.stretch = W / (3.0 * 60) + 0.1;
    fence.fixed = true;
    b.Put(fence, 2);
    b.Scatter({{K::Cow, K::Pig, K::Sheep}, 5, 2, 90, W - 90, h + 200, H - 30, 85, 120, 3});
    b.Scatter({{K::Chicken, K::Pumpkin, K::Duck}, 5, 3, 50, W - 50, h + 190, H - 10, 44, 62, 3});
    b.Scatter({{K::HayBale, K::Tractor}, 2, 1, 90, W - 90, h + 180, H - 40, 80, 110, 3});
}

// Swimmers share layer 2 and keep clear of each other above the sand; plants and rocks share layer
// 3 on it, and the small shore animals and shells come in front in layer 4.
void ComposeUnderwater(Builder& b)
{
    const double sand = b.scene().backdrop.horizon;
    // A shoal of fish and a bed of seaweed are look-alikes that are never changed; the
    // differences come from the few of each other kind.
    b.Scatter({{K::Fish}, 6, 2, 80, W - 80, 120, sand - 40, 60, 96, 2});
    b.Scatter({{K::Jellyfish}, 1, 1, 80, W - 80, 160, 420, 80, 100, 2});
    b.Scatter({{K::Turtle, K::Octopus}, 2, 1, 120, W - 120, 300, sand - 30, 90, 100, 2});
    b.Scatter({{K::Bubbles}, 2, 1, 60, W - 60, 140, sand - 30, 80, 100, 1, 0.2});
    b.Scatter({{K::Seaweed}, 4, 0, 30, W - 30, sand + 30, H - 10, 140, 200, 3});
    b.Scatter({{K::Coral}, 3, 1, 60, W - 60, sand + 30, H - 10, 80, 120, 3});
    b.Scatter({{K::Rock, K::Chest, K::Anchor, K::Barrel}, 3, 1, 80, W - 80, sand + 40, H - 10, 60,
        80, 3});
    b.Scatter({{K::Starfish, K::Shell, K::Crab}, 4, 3, 40, W - 40, sand + 40, H - 8, 38, 54, 4});
}

// Since all floating rows compete for the same space with no overlap allowed, the big things go
// first and the small stars fill the gaps that are left.
void ComposeSpace(Builder& b)
{
    const double surface = b.scene().backdrop.horizon;
    // Everything afloat shares one layer, so planets, ships and rocks keep apart.
    b.Scatter({{K::Planet}, 2, 1, 100, W - 100, 160, surface - 80, 110, 160, 1, 0.0});
    b.Scatter({{K::Rocket}, 1, 0, 200, W - 200, 280, surface - 40, 170, 190, 1, 0.0});
    b.Scatter({{K::Moon, K::Comet, K::Satellite}, 3, 1, 100, W - 100, 100, surface - 60, 70, 100, 1,
        0.0});
    b.Scatter({{K::Ufo}, 1, 1, 100, W - 100, 120, surface - 100, 90, 110, 1, 0.0});
    b.Scatter({{K::Asteroid}, 4, 1, 60, W - 60, 80, surface - 40, 40, 64, 1, 0.0});
    b.Scatter({{K::Star}, 6, 2, 50, W - 50, 60, surface - 60, 32, 46, 1, 0.0});
    b.Scatter({{K::Astronaut}, 2, 1, 120, W - 120, surface + 80, H - 30, 110, 130, 3});
    b.Scatter({{K::Flag, K::Rock, K::Rock}, 4, 2, 70, W - 70, surface + 40, H - 16, 56, 90, 3});
}

// Arranges the room around the sofa: the lamp goes to one side, the television to the other, and
// the pictures on the wall follow the lamp. Furniture is put in first and marked fixed, then
// smaller things are scattered on top of it.
void ComposeLivingRoom(Builder& b)
{
    const double floor = b.scene().backdrop.horizon;
    // The sofa is 2.4 * 170 * 0.9, about 367 pixels wide. At 420 its left side is at 236 and at
    // 660 its right side at 844, which just clears the television table on either side (73 to 227,
    // or 853 to 1007).
    const double sofaX = b.random().Uniform(420, 660);
    Prop sofa = b.Make(K::Sofa, sofaX, floor + 80, 170);
    sofa.stretch = 0.9;
    sofa.fixed = true;
    b.Put(sofa, 2);
    // Cushions stand 30 percent of the sofa's height above its foot and in the layer above it, so
    // they lie on the seat.
    b.Scatter({{K::Cushion}, 2, 1, sofaX - 120, sofaX + 120, floor + 80 - 170 * 0.3,
        floor + 80 - 170 * 0.3, 58, 62, 3, 0.0});
    Prop window = b.Make(K::Window, sofaX + b.random().Uniform(-60, 60), floor - 190, 165);
    window.stretch = 1.1;
    b.Put(window, 1);

    // A lamp on one side of the sofa; on the other a low table with the television.
    const bool lampLeft = b.random().Chance(0.5);
    const double lampX = lampLeft ? 110 : W - 110;
    const double standX = lampLeft ? W - 150 : 150;
    b.Scatter({{K::FloorLamp}, 1, 0, lampX - 20, lampX + 20, floor + 60, floor + 70, 250, 270, 2});
    b.Scatter({{K::PlantPot}, 1, 1, lampLeft ? 60.0 : W - 330, lampLeft ? 330.0 : W - 60,
        floor + 130, floor + 160, 110, 130, 3});
    Prop stand = b.Make(K::Table, standX, floor + 60, 70);
    stand.stretch = 1.0;
    stand.fixed = true;
    b.Put(stand, 2);
    // The table's top is at floor + 60 - 70, so the television stands one or two pixels below that
    // edge and appears to rest on it.
    b.Scatter({{K::Television}, 1, 0, standX - 10, standX + 10, floor + 60 - 69, floor + 60 - 68,
        110, 116, 3, 0.0});

    // The wall: a shelf above the television, pictures and a clock.
    Prop shelf = b.Make(K::Shelf, standX, 250, 56);
    shelf.fixed = true;
    b.Put(shelf, 1);
    // The shelf's top is at 250 - 56 = 194, and 195 sets things one pixel into it. Changing the
    // shelf's height or place means changing this too.
    b.Scatter({{K::Books, K::Vase, K::PlantPot, K::Clock, K::Jar}, 3, 1, standX - 110, standX + 110,
        195, 195, 58, 66, 2, 0.0});
    b.Scatter({{K::Frame, K::Clock, K::Frame}, 2, 1, lampLeft ? 60.0 : W - 330,
        lampLeft ? 330.0 : W - 60, 150, 330, 86, 104, 1, 0.0});

    const double tableX = b.random().Uniform(300, 780);
    Prop table = b.Make(K::Table, tableX, H - 50, 76);
    table.stretch = 1.1;
    table.fixed = true;
    b.Put(table, 4);
    // The same for the low table: it stands at H - 50 and is 76 high, so 75 and 74 put things just
    // below its top edge.
    b.Scatter({{K::Mug, K::Vase, K::Books, K::FruitBowl, K::Apple}, 3, 1, tableX - 80, tableX + 80,
        H - 50 - 75, H - 50 - 74, 50, 58, 5, 0.0});
    b.Scatter({{K::Cat, K::Yarn, K::Ball, K::Dog, K::Books, K::Cushion}, 4, 3, 60, W - 60,
        floor + 120, H - 10, 60, 86, 3});
    // A second shelf over the lamp.
    Prop lampShelf = b.Make(K::Shelf, lampLeft ? 200 : W - 200, 110, 50);
    lampShelf.stretch = 0.8;
    lampShelf.fixed = true;
    b.Put(lampShelf, 1);
    // 61 is one pixel below the shelf's top at 110 - 50 = 60. The reach of 70 either way keeps the
    // standing points within its half width of 80.
    b.Scatter(
        {{K::Jar, K::Vase, K::Bottle, K::Mug, K::PlantPot}, 2, 1, (lampLeft ? 200.0 : W - 200) - 70,
            (lampLeft ? 200.0 : W - 200) + 70, 61, 61, 52, 58, 2, 0.0});
}

// Sets a dense line of trees, two pines to one round tree, behind the clearing and one tall pine
// at the left in front. Birds and butterflies are in layer 5, so they are drawn over the trees.
void ComposeForest(Builder& b)
{
    const double h = b.scene().backdrop.horizon;
    SkyRows(b, h, b.random().Chance(0.6), 2, 2);
    b.Scatter({{K::TreePine, K::TreeRound, K::TreePine}, 6, 0, 20, W - 20, h + 60, h + 110, 200,
        240, 1, 0.25});
    b.Scatter({{K::TreePine}, 1, 0, 20, 150, H - 60, H - 20, 330, 360, 4});
    b.Scatter({{K::Bush, K::Stump, K::Log, K::Rock}, 4, 1, 60, W - 60, h + 120, H - 40, 55, 85, 2});
    b.Scatter({{K::Fox, K::Rabbit, K::Owl, K::Snail, K::Rabbit}, 4, 2, 80, W - 80, h + 130, H - 20,
        60, 96, 3});
    b.Scatter(
        {{K::Mushroom, K::Flower, K::Mushroom}, 7, 3, 40, W - 40, h + 110, H - 10, 46, 72, 3});
    b.Scatter({{K::Bird}, 2, 1, 100, W - 100, h - 40, h + 60, 34, 40, 5});
    b.Scatter({{K::Butterfly}, 2, 1, 80, W - 80, h + 40, h + 260, 30, 38, 5});
}

// Divides the picture into the far shore at the horizon, the water with its boats, and a pier 130
// pixels high at the bottom.
void ComposeHarbour(Builder& b)
{
    const double h = b.scene().backdrop.horizon;
    const double pier = H - 130;
    SkyRows(b, h, true, 3, 3);
    // Recolours the birds just placed, hidden ones included. Changing colours in place is fine
    // here because the stored boxes depend on size and position only.
    for (Prop& prop : b.scene().props) {
        if (prop.kind == K::Bird) {
            prop.colour = palette::White;
            prop.accent = palette::Grey;
        }
    }
    const bool lighthouseLeft = b.random().Chance(0.5);
    b.Scatter({{K::Lighthouse}, 1, 0, lighthouseLeft ? 60.0 : W - 120,
        lighthouseLeft ? 120.0 : W - 60, h + 8, h + 12, 200, 210, 1});
    b.Scatter({{K::House}, 4, 1, 180, W - 180, h - 2, h + 8, 48, 58, 1, 0.0});
    // Boats grow from about 80 to 150 as they come nearer, and listing Boat twice makes them
    // outnumber sailing boats in the picks.
    b.Scatter({{K::Boat, K::Sailboat, K::Boat}, 5, 1, 100, W - 100, h + 90, pier - 10, 80, 150, 2});
    b.Scatter({{K::Buoy}, 2, 1, 60, W - 60, h + 80, pier - 20, 40, 60, 2});
    b.Scatter({{K::Crate, K::Barrel, K::Lifebuoy, K::Anchor}, 4, 2, 60, W - 60, pier + 50, H - 10,
        60, 80, 3});
    b.Scatter({{K::LampPost}, 1, 0, 60, W - 60, pier + 40, pier + 60, 150, 180, 3});
    b.Scatter({{K::Flag}, 1, 1, 60, W - 60, pier + 40, pier + 60, 90, 110, 3});
    b.Scatter({{K::Cat, K::Bucket, K::Crate}, 1, 2, 60, W - 60, pier + 60, H - 10, 46, 60, 4});
}

// Draws variant and detail first and sets outdoor colours that themes then override, so Park,
// Street, Farm and Harbour only choose a horizon. Wall and trim are set for the two indoor themes
// alone. The horizon ranges belong with the fixed distances in the layout functions: a wider range
// can push rows out of the picture or onto each other.
void ChooseBackdrop(Theme theme, Backdrop& backdrop, Random& random)
{
    backdrop.variant = random.Int(0, 3);
    backdrop.detail = static_cast<uint32_t>(random.Next());
    backdrop.sky = Colour::Hex(0x69b9ec);
    backdrop.skyLow = Colour::Hex(0xcdeefa);
    backdrop.ground = Colour::Hex(0x86cc5e);
    backdrop.groundLow = Colour::Hex(0x5cae45);
    switch (theme) {
    case Theme::Park:
        backdrop.horizon = random.Uniform(370, 410);
        break;
    case Theme::Beach:
        backdrop.horizon = random.Uniform(310, 340);
        backdrop.ground = Colour::Hex(0xf7dfa8);
        backdrop.groundLow = Colour::Hex(0xefc882);
        break;
    case Theme::Kitchen:
        backdrop.horizon = random.Uniform(500, 530);
        backdrop.wall = random.Pick(palette::Walls());
        backdrop.trim
            = random.Pick(std::vector<Colour>{Colour::Hex(0x7fb5a8), Colour::Hex(0xe4b07a),
                Colour::Hex(0x8fa6cf), Colour::Hex(0xd98f8f), Colour::Hex(0xa9c27a)});
        break;
    case Theme::Street:
        backdrop.horizon = random.Uniform(555, 575);
        break;
    case Theme::Farm:
        backdrop.horizon = random.Uniform(360, 390);
        break;
    case Theme::Underwater:
        backdrop.horizon = random.Uniform(630, 660);
        backdrop.sky = Colour::Hex(0x5ccfe6);
        backdrop.skyLow = Colour::Hex(0x1f6fb2);
        backdrop.ground = Colour::Hex(0xf0d9a0);
        backdrop.groundLow = Colour::Hex(0xd9b978);
        break;
    case Theme::Space:
        backdrop.horizon = random.Uniform(640, 670);
        backdrop.sky = Colour::Hex(0x17123a);
        backdrop.skyLow = Colour::Hex(0x3b2b72);
        backdrop.ground = Colour::Hex(0xbab6cc);
        backdrop.groundLow = Colour::Hex(0x8c88a6);
        break;
    case Theme::LivingRoom:
        backdrop.horizon = random.Uniform(540, 570);
        backdrop.wall = random.Pick(palette::Walls());
        backdrop.ground = Colour::Hex(0xcf9a62);
        backdrop.groundLow = Colour::Hex(0xb98350);
        backdrop.trim
            = random.Pick(std::vector<Colour>{Colour::Hex(0xd98a80), Colour::Hex(0x86a8d6),
                Colour::Hex(0x94c28e), Colour::Hex(0xb9a0d6), Colour::Hex(0xe6c27a)});
        break;
    case Theme::Forest:
        backdrop.horizon = random.Uniform(380, 410);
        backdrop.skyLow = Colour::Hex(0xdff3e0);
        backdrop.ground = Colour::Hex(0x6fb957);
        backdrop.groundLow = Colour::Hex(0x4c9a44);
        break;
    case Theme::Harbour:
        backdrop.horizon = random.Uniform(340, 370);
        break;
    case Theme::Count:
        break;
    }
}

} // namespace

// Runs the steps in their required order: backdrop, layout, sorting. The same theme and the same
// state of `random` give the same scene. Theme::Count yields a backdrop without props.
Scene SceneComposer::Compose(Theme theme, Random& random)
{
    Scene scene;
    scene.theme = theme;
    ChooseBackdrop(theme, scene.backdrop, random);
    Builder builder(scene, random);
    switch (theme) {
    case Theme::Park:
        ComposePark(builder);
        break;
    case Theme::Beach:
        ComposeBeach(builder);
        break;
    case Theme::Kitchen:
        ComposeKitchen(builder);
        break;
    case Theme::Street:
        ComposeStreet(builder);
        break;
    case Theme::Farm:
        ComposeFarm(builder);
        break;
    case Theme::Underwater:
        ComposeUnderwater(builder);
        break;
    case Theme::Space:
        ComposeSpace(builder);
        break;
    case Theme::LivingRoom:
        ComposeLivingRoom(builder);
        break;
    case Theme::Forest:
        ComposeForest(builder);
        break;
    case Theme::Harbour:
        ComposeHarbour(builder);
        break;
    case Theme::Count:
        break;
    }
    builder.Finish();
    return scene;
}

// Picks a new colour from the kind's family that is more than 110 away from the current one, so
// the change can be seen. It returns the current colour when the kind has no family or no member
// is far enough away, so a caller that needs a real change has to compare the result.
Colour SceneComposer::OtherColour(PropKind kind, const Colour& current, Random& random)
{
    const PropTraits& traits = PropCatalogue::Of(kind);
    if (!traits.colours) {
        return current;
    }
    std::vector<Colour> far;
    for (const Colour& colour : traits.colours()) {
        if (colour.DistanceTo(current) > 110) {
            far.push_back(colour);
        }
    }
    return far.empty() ? current : random.Pick(far);
}

} // namespace vistrel::levelgen
