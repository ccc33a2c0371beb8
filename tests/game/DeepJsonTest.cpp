// Every JSON text the game takes from outside, through each of its readers, deeply
// nested: a remote configuration (or the set of it kept in the store), a level's
// data.json, the level store's index.json (served from 127.0.0.1), a content catalog, a
// string table, a settings file and a stored record. Nesting tens of thousands deep once
// ran a recursive walk out of stack; each reader now refuses a text beyond the one limit
// with an error that names it, and takes nesting up to the limit as any other text.

#include "engine/codec/JsonDepth.h"
#include "engine/io/ContentCatalog.h"
#include "engine/io/TempFolder.h"
#include "framework/ads/DemoAdSettings.h"
#include "framework/localization/StringTables.h"
#include "framework/remoteconfig/RemoteConfigDocument.h"
#include "framework/systems/BuiltInResources.h"
#include "framework/variables/CustomSerializer_JSON.h"
#include "game/levels/LevelDataFile.h"

#include "levels/LevelLoadingSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using namespace vistrel;

namespace {

// {"x": [[...[0]...]]}: a number in `depth` objects and arrays.
std::string NestedArrays(int depth)
{
    return "{\"x\":" + std::string(depth - 1, '[') + "0" + std::string(depth - 1, ']') + "}";
}

// {"x": {"x": ... {"x": 0}}}: a number in `depth` objects.
std::string NestedObjects(int depth)
{
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += "{\"x\":";
    text += "0";
    text.append(depth, '}');
    return text;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The error a reader gives for `text`, empty when it takes it.
using Reader = std::function<std::string(const std::string& text)>;

template <typename Read> std::string Problem(const Read& result)
{
    return result.ErrorMessage();
}

} // namespace

TEST(DeepJsonTest, EveryReaderRefusesNestingBeyondTheLimitAndNamesIt)
{
    TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    vistrel::testing::StoreFixture store(folder / "store");
    vistrel::testing::LoadingWorld world(store.Root());
    const BuiltInResources resources(folder);

    const std::pair<const char*, Reader> readers[] = {
        {"remote configuration",
            [](const std::string& text) { return Problem(RemoteConfigDocument::Read(text)); }},
        {"level data file",
            [](const std::string& text) { return Problem(ParseLevelDataFile(text, "21")); }},
        {"level store index",
            [&](const std::string& text) {
                store.WriteFile("levels/index.json", text);
                auto read = world.Run(world.store.ReadLevelCount());
                return read.value ? Problem(*read.value) : std::string("no answer");
            }},
        {"content catalog",
            [](const std::string& text) { return Problem(ContentCatalog::Parse(text)); }},
        {"string table",
            [&](const std::string& text) {
                WriteText(folder / "table.json", text);
                return Problem(ReadStringTable(folder / "table.json"));
            }},
        {"settings file",
            [&](const std::string& text) {
                WriteText(folder / "GameConfig_DemoAds.json", text);
                return Problem(resources.LoadRecord<DemoAdSettings>("GameConfig_DemoAds"));
            }},
        {"stored record",
            [](const std::string& text) {
                return CustomSerializer_JSON<LevelData>().Deserialize(text).problem;
            }},
    };
    const std::string tooDeep = "nested deeper than " + std::to_string(JsonMaxDepth) + " levels";
    struct Text {
        const char* name;
        std::string text;
        bool refused;
    };
    const Text texts[] = {
        {"arrays 80000 deep", NestedArrays(80000), true},
        {"objects 80000 deep", NestedObjects(80000), true},
        {"arrays one beyond the limit", NestedArrays(JsonMaxDepth + 1), true},
        {"objects one beyond the limit", NestedObjects(JsonMaxDepth + 1), true},
        {"arrays at the limit", NestedArrays(JsonMaxDepth), false},
        {"objects at the limit", NestedObjects(JsonMaxDepth), false},
    };
    for (const auto& [reader, read] : readers) {
        for (const Text& text : texts) {
            SCOPED_TRACE(std::string(reader) + ", " + text.name);
            const std::string problem = read(text.text);
            if (text.refused)
                EXPECT_NE(problem.find(tooDeep), std::string::npos) << problem;
            else
                EXPECT_EQ(problem.find("nested deeper"), std::string::npos) << problem;
        }
    }
}
