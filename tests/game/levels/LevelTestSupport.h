#pragma once
// What the level tests share: records shaped like real levels, the persistent variables
// a level manager works on, and a recorder of the milestones the game fires.

#include "engine/codec/Base64.h"
#include "engine/codec/Png.h"
#include "framework/analytics/Facade.h"
#include "framework/analytics/MilestoneCommands.h"
#include "framework/variables/Dispatcher.h"
#include "framework/variables/IntArrayVariable.h"
#include "framework/variables/IntVariable.h"
#include "game/levels/LevelDataVariable.h"
#include "game/levels/LevelManager.h"

#include "support/FrameStepper.h"

#include <memory>
#include <string>
#include <vector>

namespace vistrel::testing {

// A small PNG of one colour.
inline std::vector<uint8_t> PngOf(int width, int height, uint8_t shade)
{
    RgbaImage image(width, height);
    for (size_t at = 0; at < image.rgba.size(); at += 4) {
        image.rgba[at] = shade;
        image.rgba[at + 1] = static_cast<uint8_t>(255 - shade);
        image.rgba[at + 2] = 40;
        image.rgba[at + 3] = 255;
    }
    return *Png::Encode(image);
}

// A level of `diffCount` differences on a 1080 x 810 canvas, with real pictures.
inline LevelData MakeLevel(int diffCount, std::string id = "level_a")
{
    LevelData level;
    level.ID = std::move(id);
    level.DiffCount = diffCount;
    level.DesignSize = {1080, 810};
    for (int index = 0; index < diffCount; ++index) {
        level.DiffPos.push_back({100.0f + 90.0f * index, 50.0f + 60.0f * index});
        level.DifferenceSpritesBase64.push_back(
            Base64::Encode(PngOf(8 + index, 6, static_cast<uint8_t>(20 * index))));
    }
    level.FoundMarkers.assign(static_cast<size_t>(diffCount), false);
    level.BaseSpriteBase64 = Base64::Encode(PngOf(54, 40, 200));
    return level;
}

// Milestones fired through the command facade while it lives; the facade is emptied
// again at the end.
class MilestoneRecorder {
public:
    MilestoneRecorder()
    {
        Facade::ResetInstance();
        Facade::Instance().AddSystem(std::make_unique<Client>(fired));
    }
    ~MilestoneRecorder() { Facade::ResetInstance(); }
    MilestoneRecorder(const MilestoneRecorder&) = delete;
    MilestoneRecorder& operator=(const MilestoneRecorder&) = delete;

    std::vector<std::string> Take() { return std::exchange(*fired, {}); }

private:
    class Client final : public Subsystem {
    public:
        explicit Client(std::shared_ptr<std::vector<std::string>> into)
            : _into(std::move(into))
        {
        }
        void AddSupportedCommandGroups() override { AddCommandGroup<MilestoneCommands>(); }
        std::any ExecuteCommand(const Command& command, const std::any& parameters) override
        {
            if (command == MilestoneCommands::FireMilestone)
                _into->push_back(std::any_cast<MilestoneCommands::MilestoneId>(parameters));
            return {};
        }

    private:
        std::shared_ptr<std::vector<std::string>> _into;
    };

    std::shared_ptr<std::vector<std::string>> fired = std::make_shared<std::vector<std::string>>();
};

// The variables of the level content and a manager over them, on a stepped scheduler.
struct LevelWorld {
    static std::vector<std::unique_ptr<LevelDataVariable>> MakeSlots(Dispatcher& dispatcher)
    {
        std::vector<std::unique_ptr<LevelDataVariable>> made;
        for (int slot = 0; slot < 10; ++slot)
            made.push_back(std::make_unique<LevelDataVariable>(
                dispatcher, "PlayerData_LevelBatch." + std::to_string(slot)));
        return made;
    }

    LevelVariables Variables()
    {
        std::vector<LevelDataVariable*> batch;
        for (auto& slot : slots)
            batch.push_back(slot.get());
        return {currentLevel, foundMarkers, currentLevelData, levelOrder, batchOffset, batch};
    }

    FrameStepper frames;
    Dispatcher dispatcher{frames.scheduler};
    IntVariable currentLevel{dispatcher, "PlayerData_CurrentLevel", 1};
    IntVariable foundMarkers{dispatcher, "PlayerData_FoundMarkers", 0};
    LevelDataVariable currentLevelData{dispatcher, "PlayerData_CurrentLevelData"};
    IntArrayVariable levelOrder{dispatcher, "LevelOrder", {}};
    IntVariable batchOffset{dispatcher, "PlayerData_BatchOffset", 0};
    std::vector<std::unique_ptr<LevelDataVariable>> slots = MakeSlots(dispatcher);
    LevelManager manager{Variables()};
};

} // namespace vistrel::testing
