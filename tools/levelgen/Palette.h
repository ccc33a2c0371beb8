/*
 * Holds named colour constants and, built from them and from extra hex values, lists of colours
 * handed out by reference. The constants are worked out at compile time, so a list can be asked
 * for even while other globals are still being set up. A list is built on the first call of its
 * function, shared by later callers and kept until the program ends. Callers get it read-only and
 * must copy it to change it.
 */
#pragma once
// The generator's colours in one place: a bright set for things a player names by colour
// (cars, balloons, umbrellas, mugs), and the quieter families that nature, wood and walls
// are painted from. Props pick from these lists, and a recolour picks another entry of
// the same list that is far enough away to be seen.

#include "tools/levelgen/Colour.h"

#include <vector>

namespace vistrel::levelgen::palette {

// Dark without being black: blue is the strongest channel (0x40 against 0x2b and 0x27), which
// gives it a violet tint.
inline constexpr Colour Ink = Colour::Hex(0x2b2740);
inline constexpr Colour White = Colour::Hex(0xfbfaf5);
inline constexpr Colour Cream = Colour::Hex(0xf6ecd2);
inline constexpr Colour Red = Colour::Hex(0xe8483f);
inline constexpr Colour Orange = Colour::Hex(0xf59a2a);
inline constexpr Colour Yellow = Colour::Hex(0xf8d13b);
inline constexpr Colour Lime = Colour::Hex(0xa7d646);
inline constexpr Colour Green = Colour::Hex(0x46b05a);
inline constexpr Colour Teal = Colour::Hex(0x2bb3a6);
inline constexpr Colour Sky = Colour::Hex(0x56b8ee);
inline constexpr Colour Blue = Colour::Hex(0x3b76d6);
inline constexpr Colour Indigo = Colour::Hex(0x5a55cf);
inline constexpr Colour Purple = Colour::Hex(0x9c58d0);
inline constexpr Colour Pink = Colour::Hex(0xf26aa9);
inline constexpr Colour Brown = Colour::Hex(0x9d6535);
inline constexpr Colour Grey = Colour::Hex(0x9aa4ae);
inline constexpr Colour Charcoal = Colour::Hex(0x454a57);
inline constexpr Colour Wood = Colour::Hex(0xb9824a);
inline constexpr Colour DarkWood = Colour::Hex(0x7a4f2c);
inline constexpr Colour Leaf = Colour::Hex(0x4fae4c);
inline constexpr Colour DarkLeaf = Colour::Hex(0x2f8a45);
inline constexpr Colour Sand = Colour::Hex(0xf2d49b);
inline constexpr Colour Stone = Colour::Hex(0xa9a7a0);
inline constexpr Colour Skin = Colour::Hex(0xf3c39b);
inline constexpr Colour Glass = Colour::Hex(0xbfe6f5);
inline constexpr Colour Gold = Colour::Hex(0xf3b929);

inline const std::vector<Colour>& Bright()
{
    // The entries are copies of the named constants, so editing Red above also changes the other
    // lists that name it.
    static const std::vector<Colour> colours{
        Red, Orange, Yellow, Lime, Green, Teal, Sky, Blue, Indigo, Purple, Pink};
    return colours;
}
inline const std::vector<Colour>& Flowers()
{
    static const std::vector<Colour> colours{
        Red, Orange, Yellow, Pink, Purple, White, Colour::Hex(0xff8fb0), Sky};
    return colours;
}
inline const std::vector<Colour>& Foliage()
{
    // The first and fourth entries have the same values as Leaf and DarkLeaf but are written out
    // as numbers, so editing those constants leaves this list as it was.
    static const std::vector<Colour> colours{Colour::Hex(0x4fae4c), Colour::Hex(0x3e9e58),
        Colour::Hex(0x77bd3f), Colour::Hex(0x2f8a45), Colour::Hex(0x5fb86a)};
    return colours;
}
inline const std::vector<Colour>& AutumnFoliage()
{
    // Red is shared with Bright, Flowers and Sea; the other three shades exist only here.
    static const std::vector<Colour> colours{
        Colour::Hex(0xe8872f), Colour::Hex(0xd9502c), Colour::Hex(0xf1bf3a), Red};
    return colours;
}
inline const std::vector<Colour>& Woods()
{
    static const std::vector<Colour> colours{Wood, DarkWood, Colour::Hex(0xc99a62), Brown};
    return colours;
}
inline const std::vector<Colour>& Animals()
{
    static const std::vector<Colour> colours{Colour::Hex(0xe58b3a), Colour::Hex(0xb07a4f),
        Colour::Hex(0x8a8a8a), Colour::Hex(0xf0e4d0), Colour::Hex(0x3d3a40), Colour::Hex(0xd9a066)};
    return colours;
}
inline const std::vector<Colour>& Walls()
{
    static const std::vector<Colour> colours{Colour::Hex(0xf4e3c1), Colour::Hex(0xdcebdc),
        Colour::Hex(0xd9e6f2), Colour::Hex(0xf3d9d2), Colour::Hex(0xe9e0f0), Colour::Hex(0xf6edc8)};
    return colours;
}
inline const std::vector<Colour>& Facades()
{
    static const std::vector<Colour> colours{Colour::Hex(0xe9a07a), Colour::Hex(0xf0cf7a),
        Colour::Hex(0x9cc8d8), Colour::Hex(0xc9a3d4), Colour::Hex(0xa8cf9a), Colour::Hex(0xe7b8b0),
        Colour::Hex(0xd8d2c4), Colour::Hex(0xb6c1e0)};
    return colours;
}
inline const std::vector<Colour>& Sea()
{
    // The entries of Bright without Green and Indigo, in another order, so an index into one list
    // does not fit the other.
    static const std::vector<Colour> colours{
        Red, Orange, Yellow, Pink, Purple, Teal, Sky, Blue, Lime};
    return colours;
}

} // namespace vistrel::levelgen::palette
