#pragma once
// What the player points with on this device: a touch screen (phones, tablets) or a
// mouse (desktop builds). It is a fact of the platform the program was built for, known
// before any input arrives, so prompts can name the right gesture; it reads no events.

namespace vistrel {

enum class PointingDevice { Mouse, Touch };

// This device's own way of pointing.
PointingDevice PrimaryPointingDevice();

} // namespace vistrel
