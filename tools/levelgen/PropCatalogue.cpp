/*
 * Holds one row of drawing and placement facts per prop kind and turns a prop into pixels or
 * boxes. The table is indexed by the numeric value of the kind, so its rows must follow the order
 * of the enum; Of looks a row up and checks this, and the other methods all go through it. Draw
 * sets up the cairo transform and calls the row's art function, Ink runs Draw on a recording
 * surface to measure the result, and Footprint only does arithmetic on the row. The colour
 * families are functions, so the constant table can refer to them by pointer.
 */
#include "tools/levelgen/PropCatalogue.h"

#include "tools/levelgen/Palette.h"
#include "tools/levelgen/PropArt.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace vistrel::levelgen {

namespace {

using namespace palette;
using Colours = std::vector<Colour>;

// Defines a function that returns one colour family. The vector is a function-local static, so it
// is built on the first call and not during start-up, when constants from another source file
// might not be initialised yet. The returned reference stays valid for the rest of the run.
#define COLOURS(name, ...)                                                                         \
    const Colours& name()                                                                          \
    {                                                                                              \
        static const Colours colours{__VA_ARGS__};                                                 \
        return colours;                                                                            \
    }

// A family needs at least one entry, because Random::Pick on an empty vector would take a
// remainder by zero. Its entries should also differ clearly: SceneComposer::OtherColour offers
// just those more than 110 away from the present colour and gives the present one back when there
// are none. For this family, Builder::Make keeps the pick for about three trees in ten and
// otherwise takes a colour from palette::Foliage.
COLOURS(TreeColours, Colour::Hex(0x4fae4c), Colour::Hex(0x3e9e58), Colour::Hex(0xe8872f),
    Colour::Hex(0xd9502c), Colour::Hex(0xf1bf3a))
COLOURS(MushroomColours, Red, Orange, Colour::Hex(0xa9643a), Purple)
COLOURS(PumpkinColours, Orange, Yellow, Colour::Hex(0x9dc65a))
COLOURS(SeaweedColours, Green, Lime, Teal, Colour::Hex(0xb5613a))
COLOURS(CoralColours, Pink, Orange, Purple, Red, Yellow)
COLOURS(RabbitColours, Colour::Hex(0xf4efe6), Colour::Hex(0xa7a3a0), Colour::Hex(0xb98558))
COLOURS(DuckColours, Yellow, White, Colour::Hex(0xb98558))
COLOURS(ChickenColours, White, Colour::Hex(0xb5713d), Orange)
COLOURS(OwlColours, Colour::Hex(0x9a6a44), Colour::Hex(0x8a8f99), Colour::Hex(0xd88a3a))
COLOURS(SnailColours, Orange, Pink, Purple, Yellow, Sky)
COLOURS(CrabColours, Red, Orange, Purple)
COLOURS(JellyColours, Pink, Purple, Sky, Orange)
COLOURS(OctopusColours, Pink, Purple, Orange, Red)
COLOURS(TurtleColours, Green, Colour::Hex(0xa9743f), Teal)
COLOURS(StarfishColours, Orange, Red, Pink, Yellow, Purple)
COLOURS(ShellColours, Cream, Colour::Hex(0xf7a9b8), Colour::Hex(0xf6b26b), Colour::Hex(0xa8d8f0))
COLOURS(BenchColours, Wood, Green, Red, Blue)
COLOURS(MetalColours, Charcoal, Colour::Hex(0x2f6b4a), Colour::Hex(0x2e4f8a))
COLOURS(BinColours, Green, Blue, Grey, Orange)
COLOURS(RingColours, Red, Orange, Blue)
COLOURS(StripeColours, Red, Blue, Green)
COLOURS(BuoyColours, Red, Orange, Yellow, Green)
COLOURS(RoofColours, Red, Blue, Teal, Colour::Hex(0x8a5a3a), Purple)
COLOURS(BusColours, Yellow, Red, Blue, Green, Orange)
COLOURS(HydrantColours, Red, Yellow, Blue)
COLOURS(MailboxColours, Blue, Red, Green, Yellow)
COLOURS(SignColours, Red, Blue, Green, Orange)
COLOURS(TractorColours, Red, Green, Blue, Yellow)
COLOURS(AppleColours, Red, Lime, Yellow)
COLOURS(PearColours, Lime, Yellow, Orange)
COLOURS(BottleColours, Green, Blue, Teal, Colour::Hex(0xa0522d), Purple)
COLOURS(FrameColours, Wood, Gold, Red, Blue, Teal)
COLOURS(PotteryColours, Colour::Hex(0xd9734a), Blue, White, Yellow)
COLOURS(StarColours, Yellow, Orange, Pink, Sky, Lime)
COLOURS(CometColours, Sky, Yellow, Pink, Lime)

#undef COLOURS

// kind, name, aspect, variants, flippable, colours, floats, draw
const std::array<PropTraits, static_cast<size_t>(PropKind::Count)> Table{{
    {PropKind::Sun, "sun", 1.0, 3, false, nullptr, true, art::DrawSun},
    {PropKind::Cloud, "cloud", 1.8, 3, false, nullptr, true, art::DrawCloud},
    {PropKind::Bird, "bird", 1.1, 2, true, Bright, true, art::DrawBird},
    {PropKind::Balloon, "balloon", 0.8, 2, false, Bright, true, art::DrawBalloon},
    {PropKind::Kite, "kite", 0.8, 2, false, Bright, true, art::DrawKite},
    {PropKind::Planet, "planet", 1.3, 2, false, Bright, true, art::DrawPlanet},
    {PropKind::Moon, "moon", 0.92, 2, true, nullptr, true, art::DrawMoon},
    {PropKind::Rocket, "rocket", 0.6, 2, false, Bright, true, art::DrawRocket},
    {PropKind::Ufo, "flying saucer", 1.0, 2, false, Bright, true, art::DrawUfo},
    {PropKind::Astronaut, "astronaut", 0.8, 1, true, Bright, true, art::DrawAstronaut},
    {PropKind::Satellite, "satellite", 1.8, 2, false, Bright, true, art::DrawSatellite},
    {PropKind::Comet, "comet", 1.3, 1, true, CometColours, true, art::DrawComet},
    {PropKind::Asteroid, "asteroid", 1.1, 1, false, nullptr, true, art::DrawAsteroid},
    {PropKind::Star, "star", 1.0, 2, false, StarColours, true, art::DrawStar},
    {PropKind::TreeRound, "tree", 0.85, 3, false, TreeColours, false, art::DrawTreeRound},
    {PropKind::TreePine, "pine tree", 0.6, 2, false, nullptr, false, art::DrawTreePine},
    {PropKind::PalmTree, "palm tree", 1.0, 1, true, nullptr, false, art::DrawPalmTree},
    {PropKind::Bush, "bush", 1.2, 2, false, nullptr, false, art::DrawBush},
    {PropKind::Flower, "flower", 0.5, 3, false, Flowers, false, art::DrawFlower},
    {PropKind::Mushroom, "mushroom", 0.9, 2, false, MushroomColours, false, art::DrawMushroom},
    {PropKind::Rock, "rock", 1.3, 2, false, nullptr, false, art::DrawRock},
    {PropKind::Log, "log", 1.9, 1, true, nullptr, false, art::DrawLog},
    {PropKind::Stump, "tree stump", 1.15, 1, false, nullptr, false, art::DrawStump},
    {PropKind::Pumpkin, "pumpkin", 1.2, 1, false, PumpkinColours, false, art::DrawPumpkin},
    {PropKind::Seaweed, "seaweed", 0.5, 2, true, SeaweedColours, false, art::DrawSeaweed},
    {PropKind::Coral, "coral", 1.0, 2, false, CoralColours, false, art::DrawCoral},
    {PropKind::HayBale, "hay bale", 1.3, 1, true, nullptr, false, art::DrawHayBale},
    {PropKind::Dog, "dog", 1.4, 1, true, Animals, false, art::DrawDog},
    {PropKind::Cat, "cat", 1.1, 1, true, Animals, false, art::DrawCat},
    {PropKind::Rabbit, "rabbit", 0.8, 1, true, RabbitColours, false, art::DrawRabbit},
    {PropKind::Fox, "fox", 1.45, 1, true, nullptr, false, art::DrawFox},
    {PropKind::Duck, "duck", 1.1, 1, true, DuckColours, false, art::DrawDuck},
    {PropKind::Cow, "cow", 1.3, 1, true, nullptr, false, art::DrawCow},
    {PropKind::Pig, "pig", 1.3, 1, true, nullptr, false, art::DrawPig},
    {PropKind::Sheep, "sheep", 1.2, 1, true, nullptr, false, art::DrawSheep},
    {PropKind::Chicken, "chicken", 0.9, 1, true, ChickenColours, false, art::DrawChicken},
    {PropKind::Owl, "owl", 0.8, 2, false, OwlColours, false, art::DrawOwl},
    {PropKind::Butterfly, "butterfly", 1.1, 2, false, Bright, true, art::DrawButterfly},
    {PropKind::Snail, "snail", 1.3, 1, true, SnailColours, false, art::DrawSnail},
    {PropKind::Crab, "crab", 1.3, 2, false, CrabColours, false, art::DrawCrab},
    {PropKind::Fish, "fish", 1.5, 2, true, palette::Sea, true, art::DrawFish},
    {PropKind::Jellyfish, "jellyfish", 0.75, 1, false, JellyColours, true, art::DrawJellyfish},
    {PropKind::Octopus, "octopus", 0.9, 1, false, OctopusColours, true, art::DrawOctopus},
    {PropKind::Turtle, "turtle", 1.3, 1, true, TurtleColours, true, art::DrawTurtle},
    {PropKind::Starfish, "starfish", 1.0, 2, false, StarfishColours, false, art::DrawStarfish},
    {PropKind::Shell, "shell", 1.1, 2, false, ShellColours, false, art::DrawShell},
    {PropKind::Bench, "bench", 2.0, 2, false, BenchColours, false, art::DrawBench},
    {PropKind::LampPost, "lamp post", 0.3, 2, false, MetalColours, false, art::DrawLampPost},
    {PropKind::Bin, "bin", 0.6, 1, false, BinColours, false, art::DrawBin},
    {PropKind::Ball, "ball", 1.0, 2, false, Bright, false, art::DrawBall},
    {PropKind::Umbrella, "beach umbrella", 1.3, 1, false, Bright, false, art::DrawUmbrella},
    {PropKind::Bucket, "bucket", 0.9, 1, false, Bright, false, art::DrawBucket},
    {PropKind::Spade, "spade", 0.6, 1, true, Bright, false, art::DrawSpade},
    {PropKind::Sandcastle, "sandcastle", 1.3, 2, false, nullptr, false, art::DrawSandcastle},
    {PropKind::Towel, "towel", 2.4, 1, false, Bright, false, art::DrawTowel},
    {PropKind::Lifebuoy, "lifebuoy", 1.0, 1, false, RingColours, false, art::DrawLifebuoy},
    {PropKind::Sailboat, "sailing boat", 1.05, 1, true, Bright, false, art::DrawSailboat},
    {PropKind::Boat, "boat", 1.8, 3, true, Bright, false, art::DrawBoat},
    {PropKind::Lighthouse, "lighthouse", 0.45, 1, false, StripeColours, false, art::DrawLighthouse},
    {PropKind::Buoy, "buoy", 0.6, 1, false, BuoyColours, false, art::DrawBuoy},
    {PropKind::Crate, "crate", 1.0, 1, true, nullptr, false, art::DrawCrate},
    {PropKind::Barrel, "barrel", 0.85, 1, false, nullptr, false, art::DrawBarrel},
    {PropKind::Anchor, "anchor", 0.95, 1, false, nullptr, false, art::DrawAnchor},
    {PropKind::House, "house", 1.1, 2, false, RoofColours, false, art::DrawHouse},
    {PropKind::Flag, "flag", 0.6, 1, true, Bright, false, art::DrawFlag},
    {PropKind::Car, "car", 1.95, 2, true, Bright, false, art::DrawCar},
    {PropKind::Bus, "bus", 2.6, 1, true, BusColours, false, art::DrawBus},
    {PropKind::TrafficLight, "traffic light", 0.3, 3, false, nullptr, false, art::DrawTrafficLight},
    {PropKind::Hydrant, "fire hydrant", 0.65, 1, false, HydrantColours, false, art::DrawHydrant},
    {PropKind::Mailbox, "mailbox", 0.55, 1, true, MailboxColours, false, art::DrawMailbox},
    {PropKind::Sign, "road sign", 0.45, 3, false, SignColours, false, art::DrawSign},
    {PropKind::FacadeWindow, "window", 0.75, 3, false, Bright, false, art::DrawFacadeWindow},
    {PropKind::Building, "building", 0.7, 3, false, nullptr, false, art::DrawBuilding},
    {PropKind::Barn, "barn", 1.25, 2, false, nullptr, false, art::DrawBarn},
    {PropKind::Fence, "fence", 3.0, 1, false, nullptr, false, art::DrawFence},
    {PropKind::Windmill, "windmill", 0.9, 2, true, nullptr, false, art::DrawWindmill},
    {PropKind::Tractor, "tractor", 1.5, 1, true, TractorColours, false, art::DrawTractor},
    {PropKind::Chest, "treasure chest", 1.2, 2, false, nullptr, false, art::DrawChest},
    {PropKind::Bubbles, "bubbles", 0.45, 2, true, nullptr, true, art::DrawBubbles},
    {PropKind::Pot, "pot", 1.4, 2, false, Bright, false, art::DrawPot},
    {PropKind::Kettle, "kettle", 1.2, 1, true, Bright, false, art::DrawKettle},
    {PropKind::Mug, "mug", 1.0, 2, true, Bright, false, art::DrawMug},
    {PropKind::Plates, "stack of plates", 1.6, 2, false, nullptr, false, art::DrawPlates},
    {PropKind::FruitBowl, "fruit bowl", 1.7, 2, false, Bright, false, art::DrawFruitBowl},
    {PropKind::Apple, "apple", 0.95, 1, false, AppleColours, false, art::DrawApple},
    {PropKind::Pear, "pear", 0.75, 1, false, PearColours, false, art::DrawPear},
    {PropKind::Banana, "banana", 1.4, 1, true, nullptr, false, art::DrawBanana},
    {PropKind::Jar, "jar", 0.7, 2, false, Bright, false, art::DrawJar},
    {PropKind::Toaster, "toaster", 1.3, 2, false, Bright, false, art::DrawToaster},
    {PropKind::Bottle, "bottle", 0.4, 2, false, BottleColours, false, art::DrawBottle},
    {PropKind::Clock, "clock", 1.0, 2, false, Bright, false, art::DrawClock},
    {PropKind::Window, "window", 1.0, 2, false, Bright, false, art::DrawWindow},
    {PropKind::Frame, "picture", 1.2, 3, false, FrameColours, false, art::DrawFrame},
    {PropKind::Sofa, "sofa", 2.4, 1, false, Bright, false, art::DrawSofa},
    {PropKind::Cushion, "cushion", 1.0, 2, false, Bright, false, art::DrawCushion},
    {PropKind::FloorLamp, "lamp", 0.5, 2, false, Bright, false, art::DrawFloorLamp},
    {PropKind::Television, "television", 1.35, 2, false, nullptr, false, art::DrawTelevision},
    {PropKind::Books, "books", 1.2, 2, false, Bright, false, art::DrawBooks},
    {PropKind::Vase, "vase", 0.6, 2, false, Bright, false, art::DrawVase},
    {PropKind::Yarn, "ball of yarn", 1.0, 1, false, Bright, false, art::DrawYarn},
    {PropKind::PlantPot, "pot plant", 0.75, 2, false, PotteryColours, false, art::DrawPlantPot},
    {PropKind::Shelf, "shelf", 4.0, 1, false, nullptr, false, art::DrawShelf},
    {PropKind::Table, "table", 2.2, 1, false, nullptr, false, art::DrawTable},
    {PropKind::PendantLamp, "hanging lamp", 0.6, 2, false, Bright, false, art::DrawPendantLamp},
}};

} // namespace

// Uses the kind's number as the row index, so a lookup is one array access and one comparison,
// with no search. The returned reference points into the constant table and stays valid for the
// whole run. A new kind needs its row at the same position as its enumerator; the array grows by
// itself, since Count sizes it.
const PropTraits& PropCatalogue::Of(PropKind kind)
{
    // at() checks the bound, so Count or a larger value cast to the enum throws std::out_of_range
    // here instead of reading past the end.
    const PropTraits& traits = Table.at(static_cast<size_t>(kind));
    // Catches a row in the wrong place. If two neighbouring rows were swapped, both kinds would
    // throw while the others still worked, so the error appears when a misplaced kind is first
    // asked for, not at start-up. It also notices a missing last row: the array would be filled up
    // with a zeroed entry, whose kind does not match the last enumerator.
    if (traits.kind != kind) {
        throw std::logic_error("prop table out of order");
    }
    return traits;
}

// Changes the coordinate system so that art functions can work in the fixed 100-unit box whatever
// the prop's size. Cairo applies the latest transform to points first: a point is scaled and
// perhaps mirrored, then rotated about the standing point, then moved to its place. Because
// mirroring comes before rotation, a flipped prop with the same tilt still leans to the same side.
// Stretch is not part of this transform; the art function receives the whole prop. Hidden props
// are drawn too, so the caller has to skip them.
void PropCatalogue::Draw(cairo_t* cr, const Prop& prop)
{
    // Pixels per design unit: a prop of size 150 gets 1.5, so its 100-unit box becomes 150 pixels
    // high. A size of zero would give cairo a matrix that cannot be inverted and put the context
    // into an error state.
    const double unit = prop.size / 100;
    cairo_save(cr);
    cairo_translate(cr, prop.x, prop.y);
    // The angle is in radians. As y points down, a positive tilt turns the prop clockwise around
    // the point it stands on.
    cairo_rotate(cr, prop.tilt);
    // Only the x factor changes sign, so the prop is mirrored about the vertical line through its
    // standing point and its foot stays at prop.x.
    cairo_scale(cr, prop.flipped ? -unit : unit, unit);
    Painter painter(cr, unit);
    Of(prop.kind).draw(painter, prop);
    // Takes back the transform and the other context settings changed since the save, so the next
    // prop starts from the caller's coordinates.
    cairo_restore(cr);
}

// Computes the box from the table without drawing, so tilt, shadow and outline are ignored. The
// standing point is the middle of the bottom edge. A bench (aspect 2.0) of size 60 and stretch 1
// at (300, 500) gives left 240, top 440, width 120 and height 60. Flipping needs no case of its
// own because the box is symmetrical about prop.x.
content::PixelRect PropCatalogue::Footprint(const Prop& prop)
{
    const double width = Of(prop.kind).aspect * prop.size * prop.stretch;
    // The casts cut fractions off towards zero, so each value can be off by just under a pixel;
    // Ink is the one that rounds outwards.
    return {static_cast<int>(prop.x - width / 2), static_cast<int>(prop.y - prop.size),
        static_cast<int>(width), static_cast<int>(prop.size)};
}

// Measures by drawing: the prop goes through the same Draw as in a real picture, so tilt and
// mirroring are accounted for and a change to an art function needs no change here. Each call
// costs a full drawing, so it pays to keep the result, as RenderShortcuts::inks does. The
// picture's edges play no part, so the box may reach into negative coordinates.
content::PixelRect PropCatalogue::Ink(const Prop& prop)
{
    // A null extents pointer makes the recording surface unbounded, so ink left of or above zero
    // is recorded as well and not cut off.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(recording);
    Draw(cr, prop);
    // The surface outlives the context because `recording` holds its own reference, which is
    // released after the measurement.
    cairo_destroy(cr);
    double x, y, width, height;
    cairo_recording_surface_ink_extents(recording, &x, &y, &width, &height);
    cairo_surface_destroy(recording);
    // A prop that left no ink has empty extents; returning here keeps the padding below from
    // turning nothing into a box a few pixels wide.
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Antialiasing can touch one pixel beyond the exact extents.
    const int left = static_cast<int>(std::floor(x)) - 2;
    // A plain cast would round a negative edge towards zero and so into the drawing: -0.5 has to
    // become -1, not 0.
    const int top = static_cast<int>(std::floor(y)) - 2;
    // The right and bottom edges are rounded up and padded before left and top are subtracted, so
    // the padding counts on both sides. With x 10.3 and width 20.4, left is 10 - 2 = 8 and the
    // right edge is 31 + 2 = 33, which makes a width of 25.
    return {left, top, static_cast<int>(std::ceil(x + width)) + 2 - left,
        static_cast<int>(std::ceil(y + height)) + 2 - top};
}

} // namespace vistrel::levelgen
