/*
 * Declares one drawing function for each PropKind before Count, in the order of the enum and with
 * one common signature, so a caller can choose among them by kind. The prop is read-only, while
 * the painter is passed as mutable because drawing changes its current path and the state of its
 * cairo context. A new kind needs an entry in the enum, a declaration here and a definition. Since
 * the caller has already placed and turned the box, the functions use fixed design coordinates
 * such as (40, -72) and never read x, y, size or tilt themselves where they draw animals.
 */
#pragma once
// The drawing function of every kind of prop, grouped by the file that holds it. Each
// draws in the prop's own box (100 units high, standing on (0, 0), y up negative) and
// reads colour, accent, variant and detail from the prop; placement, size, tilt and
// mirroring are already applied by the caller.

#include "tools/levelgen/Painter.h"
#include "tools/levelgen/Prop.h"

namespace vistrel::levelgen::art {

void DrawSun(Painter& p, const Prop& prop);
void DrawCloud(Painter& p, const Prop& prop);
void DrawBird(Painter& p, const Prop& prop);
void DrawBalloon(Painter& p, const Prop& prop);
void DrawKite(Painter& p, const Prop& prop);
void DrawPlanet(Painter& p, const Prop& prop);
void DrawMoon(Painter& p, const Prop& prop);
void DrawRocket(Painter& p, const Prop& prop);
void DrawUfo(Painter& p, const Prop& prop);
void DrawAstronaut(Painter& p, const Prop& prop);
void DrawSatellite(Painter& p, const Prop& prop);
void DrawComet(Painter& p, const Prop& prop);
void DrawAsteroid(Painter& p, const Prop& prop);
void DrawStar(Painter& p, const Prop& prop);
void DrawTreeRound(Painter& p, const Prop& prop);
void DrawTreePine(Painter& p, const Prop& prop);
void DrawPalmTree(Painter& p, const Prop& prop);
void DrawBush(Painter& p, const Prop& prop);
void DrawFlower(Painter& p, const Prop& prop);
void DrawMushroom(Painter& p, const Prop& prop);
void DrawRock(Painter& p, const Prop& prop);
void DrawLog(Painter& p, const Prop& prop);
void DrawStump(Painter& p, const Prop& prop);
void DrawPumpkin(Painter& p, const Prop& prop);
void DrawSeaweed(Painter& p, const Prop& prop);
void DrawCoral(Painter& p, const Prop& prop);
void DrawHayBale(Painter& p, const Prop& prop);
// Colour is the fur and accent the ears; the collar is red whatever the prop says.
void DrawDog(Painter& p, const Prop& prop);
void DrawCat(Painter& p, const Prop& prop);
void DrawRabbit(Painter& p, const Prop& prop);
void DrawFox(Painter& p, const Prop& prop);
void DrawDuck(Painter& p, const Prop& prop);
// Colour is the hide, accent the spots and tail end, and detail seeds where the spots fall.
void DrawCow(Painter& p, const Prop& prop);
void DrawPig(Painter& p, const Prop& prop);
// Colour reaches the wool alone; face and legs are charcoal.
void DrawSheep(Painter& p, const Prop& prop);
void DrawChicken(Painter& p, const Prop& prop);
// Variant 1 has ear tufts; other values give a smooth head.
void DrawOwl(Painter& p, const Prop& prop);
// Colour is the wings and accent their dots. Variant 1 gives pointed, straight-edged upper wings,
// other values rounded ones.
void DrawButterfly(Painter& p, const Prop& prop);
void DrawSnail(Painter& p, const Prop& prop);
// Variant 0 holds the claws up, other values hold them low.
void DrawCrab(Painter& p, const Prop& prop);
// Colour is the body, accent the stripes, tail and top fin. Variant 0 is a tall round fish, other
// values a long slim one.
void DrawFish(Painter& p, const Prop& prop);
void DrawJellyfish(Painter& p, const Prop& prop);
void DrawOctopus(Painter& p, const Prop& prop);
// Colour reaches the shell alone; the skin is a fixed green.
void DrawTurtle(Painter& p, const Prop& prop);
// Variant 1 has six arms, other values five.
void DrawStarfish(Painter& p, const Prop& prop);
// Variant 1 is a spiral shell on its side, other values an upright fan.
void DrawShell(Painter& p, const Prop& prop);
void DrawBench(Painter& p, const Prop& prop);
void DrawLampPost(Painter& p, const Prop& prop);
void DrawBin(Painter& p, const Prop& prop);
void DrawBall(Painter& p, const Prop& prop);
void DrawUmbrella(Painter& p, const Prop& prop);
void DrawBucket(Painter& p, const Prop& prop);
void DrawSpade(Painter& p, const Prop& prop);
void DrawSandcastle(Painter& p, const Prop& prop);
void DrawTowel(Painter& p, const Prop& prop);
void DrawLifebuoy(Painter& p, const Prop& prop);
void DrawSailboat(Painter& p, const Prop& prop);
void DrawBoat(Painter& p, const Prop& prop);
void DrawLighthouse(Painter& p, const Prop& prop);
void DrawBuoy(Painter& p, const Prop& prop);
void DrawCrate(Painter& p, const Prop& prop);
void DrawBarrel(Painter& p, const Prop& prop);
void DrawAnchor(Painter& p, const Prop& prop);
void DrawHouse(Painter& p, const Prop& prop);
void DrawFlag(Painter& p, const Prop& prop);
void DrawCar(Painter& p, const Prop& prop);
void DrawBus(Painter& p, const Prop& prop);
void DrawTrafficLight(Painter& p, const Prop& prop);
void DrawHydrant(Painter& p, const Prop& prop);
void DrawMailbox(Painter& p, const Prop& prop);
void DrawSign(Painter& p, const Prop& prop);
void DrawFacadeWindow(Painter& p, const Prop& prop);
void DrawBuilding(Painter& p, const Prop& prop);
void DrawBarn(Painter& p, const Prop& prop);
void DrawFence(Painter& p, const Prop& prop);
void DrawWindmill(Painter& p, const Prop& prop);
void DrawTractor(Painter& p, const Prop& prop);
void DrawChest(Painter& p, const Prop& prop);
void DrawBubbles(Painter& p, const Prop& prop);
void DrawPot(Painter& p, const Prop& prop);
void DrawKettle(Painter& p, const Prop& prop);
void DrawMug(Painter& p, const Prop& prop);
void DrawPlates(Painter& p, const Prop& prop);
void DrawFruitBowl(Painter& p, const Prop& prop);
void DrawApple(Painter& p, const Prop& prop);
void DrawPear(Painter& p, const Prop& prop);
void DrawBanana(Painter& p, const Prop& prop);
void DrawJar(Painter& p, const Prop& prop);
void DrawToaster(Painter& p, const Prop& prop);
void DrawBottle(Painter& p, const Prop& prop);
void DrawClock(Painter& p, const Prop& prop);
void DrawWindow(Painter& p, const Prop& prop);
void DrawFrame(Painter& p, const Prop& prop);
void DrawSofa(Painter& p, const Prop& prop);
void DrawCushion(Painter& p, const Prop& prop);
void DrawFloorLamp(Painter& p, const Prop& prop);
void DrawTelevision(Painter& p, const Prop& prop);
void DrawBooks(Painter& p, const Prop& prop);
void DrawVase(Painter& p, const Prop& prop);
void DrawYarn(Painter& p, const Prop& prop);
void DrawPlantPot(Painter& p, const Prop& prop);
void DrawShelf(Painter& p, const Prop& prop);
void DrawTable(Painter& p, const Prop& prop);
void DrawPendantLamp(Painter& p, const Prop& prop);

} // namespace vistrel::levelgen::art
