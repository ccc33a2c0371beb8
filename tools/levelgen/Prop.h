#pragma once
// One object in a generated scene: what it is, where it stands, how big it is and how it
// is coloured, shaped and turned. A difference is a change to one prop; the painter
// draws a prop from these fields alone, so two equal props always look the same.

#include "tools/levelgen/Colour.h"

#include <cstdint>

namespace vistrel::levelgen {

enum class PropKind : uint8_t {
    // Sky and space
    Sun,
    Cloud,
    Bird,
    Balloon,
    Kite,
    Planet,
    Moon,
    Rocket,
    Ufo,
    Astronaut,
    Satellite,
    Comet,
    Asteroid,
    Star,
    // Plants and the ground
    TreeRound,
    TreePine,
    PalmTree,
    Bush,
    Flower,
    Mushroom,
    Rock,
    Log,
    Stump,
    Pumpkin,
    Seaweed,
    Coral,
    HayBale,
    // Animals
    Dog,
    Cat,
    Rabbit,
    Fox,
    Duck,
    Cow,
    Pig,
    Sheep,
    Chicken,
    Owl,
    Butterfly,
    Snail,
    Crab,
    Fish,
    Jellyfish,
    Octopus,
    Turtle,
    Starfish,
    Shell,
    // Outdoors, town and harbour
    Bench,
    LampPost,
    Bin,
    Ball,
    Umbrella,
    Bucket,
    Spade,
    Sandcastle,
    Towel,
    Lifebuoy,
    Sailboat,
    Boat,
    Lighthouse,
    Buoy,
    Crate,
    Barrel,
    Anchor,
    House,
    Flag,
    Car,
    Bus,
    TrafficLight,
    Hydrant,
    Mailbox,
    Sign,
    FacadeWindow,
    Building,
    Barn,
    Fence,
    Windmill,
    Tractor,
    Chest,
    Bubbles,
    // Home
    Pot,
    Kettle,
    Mug,
    Plates,
    FruitBowl,
    Apple,
    Pear,
    Banana,
    Jar,
    Toaster,
    Bottle,
    Clock,
    Window,
    Frame,
    Sofa,
    Cushion,
    FloorLamp,
    Television,
    Books,
    Vase,
    Yarn,
    PlantPot,
    Shelf,
    Table,
    PendantLamp,
    Count
};

struct Prop {
    PropKind kind = PropKind::Rock;
    // Bottom centre of the prop in picture pixels (where it stands).
    double x = 0;
    double y = 0;
    // Picture pixels spanned by the prop's 100-unit design height.
    double size = 100;
    // Widens props that come in lengths (buildings, fences, towels) without thickening
    // their outlines; 1 for everything else.
    double stretch = 1;
    // Turn about the bottom centre, in radians.
    double tilt = 0;
    Colour colour;
    Colour accent;
    int variant = 0;
    bool flipped = false;
    // Drawing layer from the composer: props of one layer stand side by side (and keep
    // out of each other's way); higher layers are drawn in front.
    int layer = 0;
    // A prop held back by the scene for a difference that adds it.
    bool hidden = false;
    // Part of the setting (a building, a fence): never the subject of a difference.
    bool fixed = false;
    // Seed for the prop's own small details (windows lit, spots, hands of a clock).
    uint32_t detail = 0;
};

} // namespace vistrel::levelgen
