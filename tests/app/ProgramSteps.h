#pragma once
// What the program tests of the screens do to a running program: a key pressed through
// SDL's own queue, as the window would send it, and the frame kept as a screenshot with
// the build (build/<type>/screenshots).

#include "app/Program.h"
#include "engine/platform/SdlEvents.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vistrel::testing {

// Down and up, then one frame to hear them.
inline void PressKey(Program& program, SDL_Keycode key)
{
    SDL_Event down = Key(true, key);
    SDL_Event up = Key(false, key);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    program.Frame();
}

inline void SaveScreenshot(Program& program, const char* name)
{
    std::filesystem::path shots = std::filesystem::path(VISTREL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    Result<void> saved = program.SaveFrame((shots / name).string());
    EXPECT_TRUE(saved) << saved.ErrorMessage();
}

} // namespace vistrel::testing
