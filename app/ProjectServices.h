#pragma once
// What the program gives the project configuration: the engine's services, where the
// game's files are, and how this run is set up from the command line.

#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/io/HttpClient.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/InputSystem.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vistrel {

class Shapes;
class SoundPlayer;
class TextureCache;
class TextureFactory;
class UrlOpener;

// What the program gives the project.
struct ProjectServices {
    Clock& clock;
    Scheduler& scheduler;
    Scene& scene;
    InputSystem& input;
    AppLifecycle& appLifecycle;
    TweenEngine& tweens;
    HttpClient& http;
    // Null without a renderer: then no screens are built.
    Shapes* shapes;
    std::filesystem::path assetsFolder;
    // Where the store, caches and logs go; created when missing.
    std::filesystem::path dataFolder;
    // Where analytics events are written as JSON lines; empty: "analytics.jsonl" in the
    // data folder.
    std::filesystem::path analyticsLog;
    // Base address of the level store; empty: the store the build embeds in the assets.
    std::string levelStore;
    // Made the current level once the saved game is loaded, before the game reads it.
    std::optional<int> level;
    // What the board's pictures and the hint button are drawn with; null without a
    // renderer, like shapes.
    TextureFactory* textures = nullptr;
    TextureCache* textureCache = nullptr;
    // Go straight into the levels once the systems are ready.
    bool playLevels = true;
    // What the screens play their cues through; null: no sound.
    SoundPlayer* sounds = nullptr;
    // Seeds the game's chance (--seed), so a run repeats; none: the random device.
    std::optional<uint64_t> seed;
    // How the demo ad network behaves (--ads fill|nofill|offline|slow); empty: as its
    // settings file says.
    std::string adsMode = {};
    // Where remote configuration is fetched from (http://, https:// or file://); empty:
    // the document the build installs with the assets.
    std::string remoteConfig = {};
    // Opens web pages (the store's review page); null: none open.
    UrlOpener* urls = nullptr;
    // Why the data folder's lock could not be taken, when anything but another copy of
    // the game holding it kept it from being taken: then this run reads the saved game
    // and writes nothing of it. Empty: the lock is held.
    std::string lockProblem = {};
    // The bytes the store's files may still grow by, as on a nearly full disk (tests); 0:
    // whatever the disk has.
    int64_t storeDiskRoom = 0;
};

} // namespace vistrel
