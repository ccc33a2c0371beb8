#pragma once
// A playable board over a real shipped level, on a stepped clock: the level manager and
// its variables, a scene at the reference resolution, the tween engine, and a game
// controller that records what the board tells it. Pointers go in through the scene's
// event system, in screen pixels (one pixel per canvas unit here).

#include "engine/codec/Base64.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextureFactory.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/EventSystem.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenEngine.h"
#include "game/gameplay/BoardBuilder.h"
#include "game/gameplay/BoardLinks.h"
#include "game/gameplay/BoardPictures.h"
#include "game/gameplay/DifferenceMarker.h"
#include "game/gameplay/ImageGestureDisplay.h"
#include "game/gameplay/ImageGestures.h"
#include "game/gameplay/LevelUI.h"
#include "game/levels/LevelDataFile.h"
#include "game/levels/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace vistrel::testing {

// Textures that only know their size (no renderer).
class SizeOnlyTextures final : public TextureFactory {
public:
    Result<TexturePtr> CreateTexture(const RgbaImage& image, std::string name = {}) override
    {
        return TexturePtr(std::make_shared<Texture>(image.width, image.height, nullptr, name));
    }
};

class RecordingGame final : public BoardGameLink {
public:
    void OnAllDifferencesFound() override { ++allFound; }
    void WinGame() override { ++wins; }
    void DisplayError(Vector2 point) override { mistakes.push_back(point); }
    bool LevelLostScreenShown() const override { return lost; }

    int allFound = 0;
    int wins = 0;
    std::vector<Vector2> mistakes;
    bool lost = false;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shipped level as the build generated it, pictures included.
inline LevelData ShippedLevel(int asset)
{
    auto folder = std::filesystem::path(VISTREL_BINARY_DIR) / "assets/content/Levels"
        / std::to_string(asset);
    Result<LevelData> parsed = ParseLevelDataFile(ReadFile(folder / "data.json"), "shipped");
    EXPECT_TRUE(parsed) << parsed.ErrorMessage();
    LevelData level = parsed ? *parsed : LevelData{};
    auto bytes
        = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    level.BaseSpriteBase64 = Base64::Encode(bytes(ReadFile(folder / "base.png")));
    level.DifferenceSpritesBase64.clear();
    for (int i = 1; i <= level.DiffCount; ++i)
        level.DifferenceSpritesBase64.push_back(
            Base64::Encode(bytes(ReadFile(folder / ("mix_" + std::to_string(i) + ".png")))));
    level.FoundMarkers.assign(size_t(level.DiffCount), false);
    return level;
}

class BoardFixture : public ::testing::Test {
protected:
    explicit BoardFixture(TextureFactory* textures = nullptr)
        : textures(textures ? *textures : sizeOnly)
    {
    }

    void SetUp() override
    {
        world.currentLevelData.SetValue(ShippedLevel(1));
        world.manager.SeedRandom(7);
        scene.SetScreenSize({1080, 1920});
        Node& canvas = scene.CreateRoot("GameScreen");
        canvas.AddComponent<Canvas>();
        view = std::make_unique<BoardView>(BuildBoard(canvas,
            BoardServices{
                tweens, world.frames.clock, world.manager, pictures, game, textures, shapes}));
        world.frames.afterUpdate = [this] {
            scene.Update();
            double delta = world.frames.clock.FrameDelta();
            tweens.Update(delta, world.frames.clock.RealFrameDelta());
            scene.EndOfFrame();
        };
        Frame();
        board().Activated();
        Frame();
    }

    void Frame(double seconds = 1.0 / 60.0) { world.frames.Step(seconds); }
    void Run(double seconds) { world.frames.Run(seconds); }

    LevelUI& board() { return view->levelUI; }
    EventSystem& events() { return scene.Events(); }

    // The screen point of a difference's centre on the upper or lower picture.
    Vector2 DifferencePoint(int id, bool upper = true)
    {
        DifferenceMarker& marker = upper ? board().PrimaryMarker(id) : board().SecondaryMarker(id);
        return marker.Transform().LocalToScreen({0, 0});
    }

    // A press at `from`, a move to `to` after `seconds`, and the release there.
    void Touch(Vector2 from, Vector2 to, double seconds = 0.1, int pointer = 0)
    {
        events().PointerDown(pointer, from);
        Run(seconds);
        if (!(from == to))
            events().PointerMove(pointer, to);
        events().PointerUp(pointer, to);
        Frame();
    }
    void Tap(Vector2 at) { Touch(at, at); }

    LevelWorld world;
    SizeOnlyTextures sizeOnly;
    TextureFactory& textures;
    Shapes shapes{textures, 1};
    TweenEngine tweens;
    Scene scene{world.frames.scheduler};
    RecordPictures pictures{world.manager, textures};
    RecordingGame game;
    std::unique_ptr<BoardView> view;
};

} // namespace vistrel::testing
